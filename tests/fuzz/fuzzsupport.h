#pragma once

#include "support/mutator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class DomSnapshot;

// The files under tests/fixtures/<folder> (and its subfolders), whose names
// match one of the filters when any are given. Inputs that once broke a
// reader live in tests/fixtures/fuzz/<reader>, and each fuzz test starts
// from them.
std::vector<QByteArray> FixtureInputs(const QString& folder, const QStringList& nameFilters = {});

// The seed of the test's mutator: fixed, unless PAPERPULL_FUZZ_SEED names another.
quint32 FuzzSeed(quint32 fixed);
// The number of inputs, times PAPERPULL_FUZZ_SCALE when set.
int FuzzCount(int count);

// Every field of every element, one line each: two snapshots are the same
// page when their descriptions are equal.
QString DescribeSnapshot(const DomSnapshot& snapshot);
// What the order of elements promises (each parent before its children,
// descendants directly after their element); empty when it holds.
QString SnapshotTreeProblem(const DomSnapshot& snapshot);
