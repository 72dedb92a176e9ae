#pragma once

#include <QDialog>

// The guide: one tab per page of the program and one on its files, as selectable text. It
// stays open beside the main window while the user works.
class TfrmAnleitung : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAnleitung(QWidget *parent = nullptr);

    // Shows the tab that explains the given page of the main window (0 to 2).
    void showPage(int page);
};
