/*
 * Collects fuzz seeds from the fixtures folder and lets two environment variables replace a test's
 * mutator seed or scale its input count. It also turns a DomSnapshot into text, either for
 * comparison or for checking its element order. Paths are gathered and sorted before any file is
 * read, so the seeds come back in a stable order. FuzzSeed and FuzzCount keep the caller's value
 * whenever the variable is unset or does not parse.
 */
#include "fuzzsupport.h"

#include "search/domsnapshot.h"

#include <QDirIterator>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

std::vector<QByteArray> FixtureInputs(const QString& folder, const QStringList& nameFilters)
{
    QStringList paths;
    QDirIterator it(QStringLiteral(PAPERPULL_FIXTURES) + u'/' + folder, nameFilters, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort(); // the mutator's choices follow the seeds' order
    std::vector<QByteArray> inputs;
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            inputs.push_back(file.readAll());
    }
    return inputs;
}

quint32 FuzzSeed(quint32 fixed)
{
    bool ok = false;
    const quint32 chosen = qEnvironmentVariable("PAPERPULL_FUZZ_SEED").toUInt(&ok);
    return ok ? chosen : fixed;
}

int FuzzCount(int count)
{
    bool ok = false;
    const double scale = qEnvironmentVariable("PAPERPULL_FUZZ_SCALE").toDouble(&ok);
    // The count is truncated: 4000 at scale 0.25 gives 1000, while a scale that is zero, negative
    // or unparsable leaves 4000.
    return ok && scale > 0 ? static_cast<int>(count * scale) : count;
}

QString DescribeSnapshot(const DomSnapshot& snapshot)
{
    QString text = snapshot.url() + u'\n';
    for (const DomElement& e : snapshot.elements()) {
        // The three flags share one number: Checked adds 1, Hidden 2 and ZeroSize 4, so a hidden
        // zero-size element shows 6.
        text += QStringList{e.Tag, e.Id, e.ClassName, e.Title, e.Href, e.InnerText, e.Name, e.Type, e.Value,
                            e.OwnText, QString::number(e.Parent), QString::number(e.End),
                            QString::number(int(e.Checked) + 2 * int(e.Hidden) + 4 * int(e.ZeroSize))}
                    .join(u'|')
            + u'\n';
    }
    return text;
}

QString SnapshotTreeProblem(const DomSnapshot& snapshot)
{
    const int size = snapshot.size();
    for (int i = 0; i < size; ++i) {
        const DomElement& e = *snapshot.element(i);
        // Element 0 can only have parent -1; every later element points to -1 or to an earlier
        // index.
        if (e.Parent < -1 || e.Parent >= i)
            return u"element %1 has parent %2"_s.arg(i).arg(e.Parent);
        if (e.End <= i || e.End > size)
            return u"element %1 ends at %2 of %3"_s.arg(i).arg(e.End).arg(size);
        if (e.Parent >= 0 && snapshot.element(e.Parent)->End < e.End)
            return u"element %1 ends after its parent %2"_s.arg(i).arg(e.Parent);
        if (e.Parent >= 0 && i >= snapshot.element(e.Parent)->End)
            return u"element %1 lies outside its parent %2"_s.arg(i).arg(e.Parent);
    }
    return {};
}
