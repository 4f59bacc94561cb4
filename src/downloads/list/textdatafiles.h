#pragma once

#include <QByteArray>
#include <QString>

// Data files written as plain text (crystal structures, tables, coordinates,
// molecules, JSON), as supporting information comes. Their bodies may hold
// markup-like text, or start with letters a binary type's signature starts
// with, so content detection alone must not rename them.

// cif, csv, txt, xyz, mol, sdf, json, in any letter case.
bool IsTextDataType(const QString& type);

// The body starts as a web page does: "<!DOCTYPE html" or "<html" first, after
// a byte order mark, blanks, an XML declaration and comments.
bool StartsAsWebPage(const QByteArray& head);

// Whether a file named as claimedType may take the detectedType its content
// shows. A text data file keeps its type unless its body really is a web page
// (a sign-in or error page came instead), or holds bytes no text holds (a
// binary file came instead); every other file takes what its content shows.
bool MayCorrectType(const QString& claimedType, const QString& detectedType, const QByteArray& head);
