#pragma once

#include <QString>

// A person's name split the way citations need it. Result pages write names
// given name first ("Ana García", "Ludwig van Beethoven"); reference managers
// want the family name first, and one that splits a name at a comma guesses
// wrong on names of several words.
struct PersonName {
    QString Family; // with its particles: "van Beethoven", "de la Cruz"
    QString Given;  // "" for a name of one word
    QString Suffix; // "Jr.", "III"; "" for none

    friend bool operator==(const PersonName&, const PersonName&) = default;
};

// The family name is the last word, with the particles before it that belong
// to it (van, von, der, de, da, del, della, di, du, le, la, dos, das, ten,
// ter; any letter case) and a generational suffix after it set apart. A name
// already written "Family, Given" is split at its comma; one word is a family
// name alone; a name in Chinese, Japanese or Korean script is written family
// name first ("渡辺 健").
PersonName SplitPersonName(const QString& name);

// "Family, Given" ("Family, Given, Suffix"): the form RIS and BibTeX read
// without guessing. A name of one word, and one written with a comma
// already, come back as they are.
QString FamilyFirstName(const QString& name);
