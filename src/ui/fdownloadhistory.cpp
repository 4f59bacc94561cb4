/*
 * Shows the controller's HistoryTableModel in a sortable table with a search line, a row count and
 * seven buttons, and passes each user action to HistoryWindowController as model row numbers.
 * Typing calls the controller's search; each reset of the model refreshes the count label. Actions
 * on one file use the current row, or -1 when there is none; the others take every selected row.
 * The dialog keeps no state of its own beyond its controls.
 */
#include "fdownloadhistory.h"

#include "controlnames.h"

#include "ui/platform/liststripes.h"
#include "ui/platform/rowselection.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

fDownloadHistory::fDownloadHistory(DownloadHistory& history, UserPrompts& prompts, Shell& shell, QWidget* parent)
    : QDialog(parent)
    , m_controller(history, prompts, shell)
{
    setWindowTitle(u"下载历史"_s);
    // showCount needs Label1 and the model wired up, so it runs after buildControls.
    buildControls();
    showCount();
    resize(1000, 560);
}

void fDownloadHistory::buildControls()
{
    Text1 = NamedControl<QLineEdit>(u"Text1"_s);
    Text1->setPlaceholderText(u"按标题、DOI、作者、期刊或年份查找"_s);
    Text1->setClearButtonEnabled(true);
    Label1 = NamedControl<QLabel>(u"Label1"_s);
    ListView1 = NamedControl<QTableView>(u"ListView1"_s);
    // The model belongs to the controller; the view only shows it and must not outlive it.
    HistoryTableModel& model = m_controller.model();
    ListView1->setModel(&model);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setWordWrap(false);
    ListView1->verticalHeader()->hide();
    ListView1->horizontalHeader()->setStretchLastSection(true);
    // Newest first, as the model opens; a click on a header sorts by it.
    ListView1->horizontalHeader()->setSortIndicator(HistoryTableModel::Arrived, Qt::DescendingOrder);
    ListView1->setSortingEnabled(true);
    // One width per model column, in model order; the loop reads ColumnCount entries, so the array
    // must hold at least that many.
    const int widths[] = {360, 180, 160, 140, 50, 260, 80, 120, 120};
    for (int column = 0; column < HistoryTableModel::ColumnCount; ++column)
        ListView1->setColumnWidth(column, widths[column]);
    // Whether the file is still there is seen beside the title, not past the
    // window's right edge.
    ListView1->horizontalHeader()->moveSection(HistoryTableModel::FileState, HistoryTableModel::Title + 1);
    ApplyListStripes(ListView1, false, 0);

    Command1 = NamedControl<QPushButton>(u"Command1"_s, u"打开文件"_s);
    Command2 = NamedControl<QPushButton>(u"Command2"_s, u"打开所在文件夹"_s);
    Command3 = NamedControl<QPushButton>(u"Command3"_s, u"复制DOI"_s);
    Command4 = NamedControl<QPushButton>(u"Command4"_s, u"查找移动的文件..."_s);
    Command5 = NamedControl<QPushButton>(u"Command5"_s, u"导出..."_s);
    Command6 = NamedControl<QPushButton>(u"Command6"_s, u"删除记录"_s);
    Command7 = NamedControl<QPushButton>(u"Command7"_s, u"关闭"_s);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(u"查找："_s));
    search->addWidget(Text1, 1);
    search->addWidget(Label1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(ListView1, 1);
    layout->addLayout(ButtonRow({Command1, Command2, Command3, Command4, Command5, Command6, Command7}));

    // c names the member controller, which lives as long as the dialog, so the button lambdas may
    // hold it by reference.
    HistoryWindowController& c = m_controller;
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller.search(text); });
    connect(&model, &QAbstractItemModel::modelReset, this, &fDownloadHistory::showCount);
    // A double-click opens the clicked row, which need not be the current row.
    connect(ListView1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { m_controller.openFile(index.row()); });
    // currentRow may pass -1 when nothing is current; the controller receives it unchanged.
    connect(Command1, &QPushButton::clicked, this, [this, &c] { c.openFile(currentRow()); });
    connect(Command2, &QPushButton::clicked, this, [this, &c] { c.showInFolder(currentRow()); });
    connect(Command3, &QPushButton::clicked, this, [this, &c] { c.copyDois(selectedRows()); });
    connect(Command4, &QPushButton::clicked, this, [this, &c] { c.findMovedFiles(selectedRows()); });
    connect(Command5, &QPushButton::clicked, this, [this, &c] { c.exportRows(selectedRows()); });
    connect(Command6, &QPushButton::clicked, this, [this, &c] { c.removeRows(selectedRows()); });
    connect(Command7, &QPushButton::clicked, this, &QDialog::close);
}

QList<int> fDownloadHistory::selectedRows() const
{
    // The view sorts its model directly, with no proxy, so these row numbers are the model's rows.
    return SelectedRowNumbers(*ListView1->selectionModel());
}

int fDownloadHistory::currentRow() const
{
    const QModelIndex current = ListView1->currentIndex();
    // An invalid index, as when the table is empty, gives -1.
    return current.isValid() ? current.row() : -1;
}

void fDownloadHistory::showCount()
{
    // rowCount is the model's rows after the current search, so the label follows what the search
    // finds, e.g. "12 条".
    Label1->setText(QString::number(m_controller.model().rowCount()) + u" 条"_s);
}
