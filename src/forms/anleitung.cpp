/*
 * Builds the guide dialog from a fixed table: each entry becomes one tab, its HTML read from the
 * Qt resources at construction. Tab positions follow the table's order, which later page switching
 * relies on.
 */
#include "anleitung.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Titles hold umlauts and are decoded as UTF-8; the other two fields are read as Latin-1, so keep
// them ASCII.
struct GuideTab {
    const char *objectName;
    const char *title;
    const char *file;
};

// In the order of the main window's pages, then the start-time dialog's and the files' tabs.
constexpr GuideTab kTabs[] = {
    { "tbsAnleitungBuff", "Menge pro Buff", ":/anleitung/menge-pro-buff.html" },
    { "tbsAnleitungMenge", "Laufzeit für Menge", ":/anleitung/laufzeit-fuer-menge.html" },
    { "tbsAnleitungKette", "Produktionskette", ":/anleitung/produktionskette.html" },
    { "tbsAnleitungDateien", "Dateien", ":/anleitung/dateien.html" },
};

// Gives an empty string when the resource can't be opened; its tab then still appears, but blank.
QString guideText(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

TfrmAnleitung::TfrmAnleitung(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAnleitung"));
    setWindowTitle(QStringLiteral("Anleitung"));
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControlAnleitung"));
    for (const GuideTab &tab : kTabs) {
        auto *text = new QTextBrowser(tabs);
        text->setObjectName(QString::fromLatin1(tab.objectName));
        text->setHtml(guideText(tab.file));
        // Read with the keyboard too: the cursor moves through the text and selects it.
        text->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
        text->setAccessibleName(QString::fromUtf8(tab.title));
        tabs->addTab(text, QString::fromUtf8(tab.title));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so pressing it emits rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    resize(560, 440);
}

void TfrmAnleitung::showPage(int page)
{
    // Found by the object name set in the constructor; change both together.
    auto *tabs = findChild<QTabWidget *>(QStringLiteral("PageControlAnleitung"));
    // With four tabs, 3 selects the files' tab, while -1 or 4 changes nothing.
    if (tabs && page >= 0 && page < tabs->count())
        tabs->setCurrentIndex(page);
}
