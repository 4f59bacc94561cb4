#pragma once

#include "core/citation.h"

#include <QString>
#include <QStringList>

// The fields a name pattern may hold, each as written in one: "{title}",
// "{author}" (the first author's surname), "{authors}", "{year}",
// "{journal}", "{book}" (a chapter's book; empty for an article), "{doi}"
// ("/" made "_"), "{volume}", "{pages}".
QStringList NamePatternFields();

// A file name from a pattern such as "{year} {author} {title}", each field of
// NamePatternFields replaced by the record's value; any other text, braces
// included, stays as written. A field the record lacks leaves no doubled or
// edge blanks behind. The result is made safe for the file system; the save
// step still applies its length and duplicate-name rules.
QString NameFromPattern(const QString& pattern, const QString& title, const Citation& meta);
