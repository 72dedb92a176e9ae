#pragma once

// Shared by the window tests: game databases written by the test, the program started
// against a folder of the test's own, and message boxes answered as a user would.

#include "app/velmarrozedide.h"
#include "controls.h"
#include "data/datenmodul.h"
#include "forms/chainmodel.h"
#include "forms/timecalc.h"
#include "gameschema.h"
#include "ui_timecalc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <functional>
#include <optional>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace testsupport {

// The data module and the start-time dialog as the test reaches them (the dialog null until
// first needed); both null while the program does not run.
inline TdmMain *dataModule()
{
    return mainWindow() ? mainWindow()->data() : nullptr;
}
inline TfrmTimeCalc *timeCalcDialog()
{
    return timeCalc();
}

// A control of the main window or one of its pages by its object name; null (and a warning)
// when there is none.
template <typename Control = QWidget> Control *control(const char *objectName)
{
    TfrmMain *window = windowWithAllPages();
    Control *found = window ? window->findChild<Control *>(QLatin1String(objectName)) : nullptr;
    if (!found)
        qWarning("no control %s", objectName);
    return found;
}

// The schema of the game database and a small set of rows most tests can use.
inline const char *const kSchema = kGameSchema;

inline const char *const kRows = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL, NULL, 5);
INSERT INTO produktionsgebaeude VALUES (2, 'Bäckerei', '12:30', 'Brot', 2, 'Mehl', 3, 'Wasser', 1, 12);
INSERT INTO produktionsgebaeude VALUES (3, 'Märchenschloss', '45:00', 'Zauberstaub', 1, 'Gold', 2, 'Edelsteine', 3, 7);
INSERT INTO produktionsgebaeude VALUES (4, 'alte Schmiede', '4:5', 'Werkzeug', 1, 'Eisen', 1, 'Holz', 1, 3);
INSERT INTO produktionsgebaeude VALUES (5, 'Zimmerei', '5:00', 'Bretter', 3, 'Baumstamm', 1, 'Leim', 0, 4);
INSERT INTO produktionsgebaeude VALUES (6, 'Ölmühle', '2:15', 'Öl', 1, '', 0, NULL, NULL, 2);
INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 0);
INSERT INTO foerderungen VALUES (2, 'Dreifach', '', 3, 120, 0, 240);
INSERT INTO foerderungen VALUES (3, 'Schlossbuff', 'Märchenschloss', 5, 60, 60, 60);
INSERT INTO foerderungen VALUES (4, 'ausdauer', NULL, 4, 1, 0, 0);
)sql";

// A file name as SQLite takes it: UTF-8 on Windows (SQLite makes the wide name from it), the
// file system's bytes elsewhere.
inline QByteArray sqliteFileName(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// Writes a database file from SQL; fails the test when the SQL does not run.
inline bool makeDatabase(const QString &path, const QByteArray &sql)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(sqliteFileName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char *error = nullptr;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        qWarning("makeDatabase: %s", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

// A message box (or other modal window) the test saw and answered.
struct SeenBox {
    QString className;
    QString objectName;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat textFormat = Qt::AutoText;
    QStringList buttons; // button texts
    QString defaultButton; // text of the default button, if any
    bool mainWindowShown = false; // whether the main window was on screen meanwhile
    QRect geometry; // where the box stood, and the screen it stood on
    QRect screen;
};

// Runs action; every modal message box that comes up meanwhile is recorded and answered
// by pressing the button named in answer (or its default/escape button when answer is
// empty). Other modal windows are handed to onDialog, which must close them.
class ModalWatcher {
public:
    explicit ModalWatcher(QString answer = QString()) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start(5);
    }

    std::function<void(QWidget *)> onDialog;
    // Called with each message box before it is answered.
    std::function<void(QMessageBox *)> beforeAnswer;
    QList<SeenBox> seen;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_handling)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            SeenBox s;
            s.className = QString::fromLatin1(box->metaObject()->className());
            s.objectName = box->objectName();
            s.title = box->windowTitle();
            s.text = box->text();
            s.informativeText = box->informativeText();
            s.icon = box->icon();
            s.textFormat = box->textFormat();
            QAbstractButton *toPress = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                s.buttons.append(button->text());
                if (!m_answer.isEmpty() && button->text() == m_answer)
                    toPress = button;
            }
            if (box->defaultButton())
                s.defaultButton = box->defaultButton()->text();
            s.mainWindowShown = mainWindow() && mainWindow()->isVisible();
            s.geometry = box->frameGeometry();
            if (box->screen())
                s.screen = box->screen()->availableGeometry();
            seen.append(s);
            if (!toPress)
                toPress
                    = box->defaultButton() ? static_cast<QAbstractButton *>(box->defaultButton()) : box->escapeButton();
            if (!toPress && !box->buttons().isEmpty())
                toPress = box->buttons().constFirst();
            m_handling = box;
            if (beforeAnswer)
                beforeAnswer(box);
            QTimer::singleShot(0, toPress, [toPress] { toPress->click(); });
        } else if (onDialog) {
            m_handling = modal;
            QPointer<QWidget> dialog(modal);
            QTimer::singleShot(0, modal, [this, dialog] {
                if (dialog)
                    onDialog(dialog);
            });
        }
    }

    QString m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_handling;
};

// The program started against a temporary folder of its own.
class Program {
public:
    // Without a game database in its folder the program looks in the user's and the
    // system's data folders, and from a folder it cannot write to it keeps its settings in
    // the user's config folder. Each program of a test gets empty ones of its own, so that
    // nothing installed on the machine, and nothing of an earlier test, takes part.
    Program()
    {
#ifdef Q_OS_WIN
        // Windows' user folders are known folders, not variables: Qt's test mode moves them to
        // %LOCALAPPDATA%/qttest, emptied here. The system's folder (ProgramData) stays the
        // machine's own; the tests put nothing there.
        QStandardPaths::setTestModeEnabled(true);
        QDir(userDataFolder()).removeRecursively();
        QDir(userConfigFolder()).removeRecursively();
#else
        qputenv("XDG_DATA_HOME", QFile::encodeName(userDataFolder()));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(userFolders.filePath(QStringLiteral("system"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfigFolder()));
#endif
    }

    // The user's data and config folders the program sees.
    QString userDataFolder() const
    {
#ifdef Q_OS_WIN
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
        return userFolders.filePath(QStringLiteral("data"));
#endif
    }
    QString userConfigFolder() const
    {
#ifdef Q_OS_WIN
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#else
        return userFolders.filePath(QStringLiteral("config"));
#endif
    }

    // Writes fennrath.db3 from sql (schema and rows by default) and, when given, the
    // settings file; then runs the program's start-up. Message boxes during start-up are
    // answered and kept in startupBoxes.
    bool start(const QByteArray &sql = QByteArray(kSchema) + kRows, const std::optional<QByteArray> &config = {})
    {
        if (!dir.isValid() || !makeDatabase(databasePath(), sql))
            return false;
        if (config) {
            QFile file(configPath());
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write(*config);
        }
        return run();
    }

    // Start-up only, against whatever the folder holds.
    bool run()
    {
        ModalWatcher watcher;
        app = std::make_unique<velmar::Application>();
        running = app->start(dir.path() + QLatin1Char('/'));
        if (!running)
            app.reset();
        startupBoxes = watcher.seen;
        if (running && !QTest::qWaitForWindowExposed(app->mainWindow()))
            qWarning("the main window was not shown");
        return running;
    }

    ~Program()
    {
        end();
    }

    void end()
    {
        app.reset();
        running = false;
    }

    QString databasePath() const
    {
        return dir.filePath(QStringLiteral("fennrath.db3"));
    }
    QString configPath() const
    {
        return dir.filePath(QStringLiteral("velmarrozedide.cfg"));
    }
    Controls *ui() const
    {
        return controls(app ? app->mainWindow() : nullptr);
    }

    QTemporaryDir userFolders;
    QTemporaryDir dir;
    std::unique_ptr<velmar::Application> app;
    bool running = false;
    QList<SeenBox> startupBoxes;
};

// Picks an item of a pick list as the user does: by its text, through the activated signal.
inline bool pick(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
    return true;
}

// Ends the desktop session as the session manager does when the user logs off or shuts the
// machine down: the application is asked to save its data. False when it has no session manager.
inline bool endDesktopSession()
{
    auto *manager = qApp->findChild<QSessionManager *>();
    if (!manager)
        return false;
    Q_EMIT qApp->commitDataRequest(*manager);
    return true;
}

// Runs action and answers what comes up; returns the boxes seen.
inline QList<SeenBox> answering(const std::function<void()> &action, const QString &answer = QString())
{
    ModalWatcher watcher(answer);
    action();
    return watcher.seen;
}

// Replaces the text of an edit box as a user does: everything selected, then typed over.
inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Whether the test runs under Wine rather than on Windows itself; Wine's ntdll has a function
// of its own that tells its version.
inline bool runningUnderWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

} // namespace testsupport

// Runs SQL on the game database from a connection of its own, as another program would.
inline bool changeDatabase(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open_v2(testsupport::sqliteFileName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A text of count times the character c, for SQL.
inline QByteArray repeated(char c, int count)
{
    return "substr(replace(hex(zeroblob(" + QByteArray::number((count + 1) / 2) + ")), '0', '" + QByteArray(1, c)
        + "'), 1, " + QByteArray::number(count) + ')';
}
