/*
 * Splits a person's name into family, given and suffix parts, and rebuilds it family name first.
 * SplitPersonName tries three shapes in turn: text with a comma is split at its commas, a name
 * holding any Chinese, Japanese or Korean character takes its first word as the family name, and
 * any other name takes its last word with the particles before it. FamilyFirstName builds on
 * SplitPersonName, passing text that already has a comma through unchanged.
 */
#include "personname.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isParticle(const QString& word)
{
    // Compared in any letter case, so "Van", "VAN" and "van" all count as particles.
    static const QStringList particles{u"van"_s, u"von"_s, u"der"_s, u"den"_s, u"de"_s,  u"da"_s,
                                       u"del"_s, u"della"_s, u"di"_s, u"du"_s,  u"le"_s,  u"la"_s,
                                       u"dos"_s, u"das"_s,  u"ten"_s, u"ter"_s};
    return particles.contains(word, Qt::CaseInsensitive);
}

bool isSuffix(const QString& word)
{
    static const QStringList suffixes{u"Jr."_s, u"Jr"_s, u"Sr."_s, u"Sr"_s, u"II"_s, u"III"_s, u"IV"_s};
    // Compared exactly, so "jr." or "iii" is not taken as a suffix.
    return suffixes.contains(word);
}

// Chinese, Japanese and Korean names are written family name first.
bool familyNameFirst(const QString& name)
{
    for (const QChar c : name) {
        const QChar::Script script = c.script();
        if (script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
            || script == QChar::Script_Hangul)
            return true;
    }
    return false;
}

} // namespace

PersonName SplitPersonName(const QString& name)
{
    // simplified turns each run of whitespace into one blank and trims the ends, so splitting at
    // blanks later yields the words.
    const QString text = name.simplified();
    PersonName out;
    if (text.contains(u',')) {
        const QStringList parts = text.split(u',');
        out.Family = parts.value(0).trimmed();
        // "Family, Suffix, Given" is BibTeX's order; "Family, Given, Suffix" RIS's.
        if (parts.size() >= 3 && isSuffix(parts[1].trimmed())) {
            out.Suffix = parts[1].trimmed();
            // The parts after the suffix are joined again with commas, so a comma inside the given
            // part survives: "King, Jr., Martin Luther" gives Family "King", Suffix "Jr.", Given
            // "Martin Luther".
            out.Given = parts.mid(2).join(u',').trimmed();
        } else if (parts.size() >= 3 && isSuffix(parts.last().trimmed())) {
            out.Suffix = parts.last().trimmed();
            // "Smith, John, III" has 3 parts; mid(1, 1) takes the part between family and suffix,
            // giving Given "John".
            out.Given = parts.mid(1, parts.size() - 2).join(u',').trimmed();
        } else {
            out.Given = parts.mid(1).join(u',').trimmed();
        }
        return out;
    }
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // A suffix is set apart only from three words or more, so "John II" keeps "II" as its family
    // name.
    if (words.size() > 2 && isSuffix(words.last()))
        out.Suffix = words.takeLast();
    // Empty input gives an empty Family; one word becomes Family with no Given.
    if (words.size() <= 1) {
        out.Family = words.join(u' ');
        return out;
    }
    if (familyNameFirst(text)) {
        out.Family = words.first();
        out.Given = words.mid(1).join(u' ');
        return out;
    }
    // "Ludwig van Beethoven": familyStart starts at 2, words[1] is a particle so it drops to 1,
    // and the loop stops there; Family "van Beethoven", Given "Ludwig".
    qsizetype familyStart = words.size() - 1;
    // The first word is always a given name, whatever it spells.
    while (familyStart > 1 && isParticle(words[familyStart - 1]))
        --familyStart;
    out.Family = words.mid(familyStart).join(u' ');
    out.Given = words.first(familyStart).join(u' ');
    return out;
}

QString FamilyFirstName(const QString& name)
{
    const QString text = name.simplified();
    // Returned after simplified only, so the parts are not reordered or checked.
    if (text.contains(u','))
        return text;
    const PersonName split = SplitPersonName(text);
    // "Plato" comes back as "Plato"; a one-word name with a suffix, if it reached here, becomes
    // "Family, Suffix".
    if (split.Given.isEmpty())
        return split.Suffix.isEmpty() ? split.Family : split.Family + u", "_s + split.Suffix;
    QString out = split.Family + u", "_s + split.Given;
    if (!split.Suffix.isEmpty())
        out += u", "_s + split.Suffix;
    return out;
}
