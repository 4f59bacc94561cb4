#pragma once

#include "history/historywindowcontroller.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "下载历史": every paper that arrived, searched as the user types, sorted by
// a click on a column; the buttons act on the selected rows. A thin view over
// HistoryWindowController.
class fDownloadHistory final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(fDownloadHistory)

public:
    fDownloadHistory(DownloadHistory& history, UserPrompts& prompts, Shell& shell, QWidget* parent = nullptr);

    HistoryWindowController& controller() { return m_controller; }

    QLineEdit* Text1;       // search as you type
    QLabel* Label1;         // how many rows the search finds
    QTableView* ListView1;
    QPushButton* Command1;  // 打开文件
    QPushButton* Command2;  // 打开所在文件夹
    QPushButton* Command3;  // 复制DOI
    QPushButton* Command4;  // 查找移动的文件...
    QPushButton* Command5;  // 导出...
    QPushButton* Command6;  // 删除记录
    QPushButton* Command7;  // 关闭

private:
    void buildControls();
    QList<int> selectedRows() const;
    int currentRow() const;
    void showCount();

    HistoryWindowController m_controller;
};
