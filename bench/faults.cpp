// A game database holding a name of 1 MiB: the picks that meet it are refused, and they and
// the calculations after them return within a few milliseconds (the limit is 100 ms), where
// laying out such a name in the result box once kept the window busy for a minute.

#include "app/velmarrozedide.h"
#include "calc/failure.h"
#include "controls.h"
#include "gameschema.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

const QString kHuge(1024 * 1024, QLatin1Char('A'));

// The program's folder: "Riese" makes a good with a name of 1 MiB, "Sägewerk" an ordinary one.
QString folder()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        const QByteArray huge = "replace(hex(zeroblob(524288)), '0', 'A')";
        const QByteArray sql = QByteArray(kGameSchema)
            + "INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '3:00', 'Bretter', 1, 'Baumstamm', 2, NULL,"
              " NULL, 5);\n"
              "INSERT INTO produktionsgebaeude VALUES (2, 'Riese', '3:00', "
            + huge
            + ", 1, 'Erz', 1, NULL, NULL, 5);\n"
              "INSERT INTO foerderungen VALUES (1, 'Zweifach', NULL, 2, 360, 720, 0);\n";
        sqlite3 *db = nullptr;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("fennrath.db3")));
        const bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK
            && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }();
    if (!written)
        qFatal("cannot write the game database");
    return dir.path() + QLatin1Char('/');
}

testsupport::Controls *ui()
{
    return testsupport::controls();
}

// A pick handler of one of the pages.
using Handler = std::function<void(QObject *)>;

Handler buildingPick()
{
    return [](QObject *sender) { testsupport::mainWindow()->pageBuff()->cbxStaettenChange(sender); };
}

Handler goodPick()
{
    return [](QObject *sender) { testsupport::mainWindow()->pageMenge()->cbxWarenChange(sender); };
}

// The program with everything picked and typed that both calculations need.
struct Started {
    Started()
    {
        program = std::make_unique<velmar::Application>();
        ok = program->start(folder());
        if (!ok)
            return;
        QCoreApplication::processEvents();
        const auto choose = [](QComboBox *box, const QString &text) {
            box->setCurrentIndex(box->findText(text));
            return box->currentIndex() >= 0;
        };
        ok = choose(ui()->cbxStaetten, QStringLiteral("Sägewerk")) && choose(ui()->cbxBuff, QStringLiteral("Zweifach"))
            && choose(ui()->cbxWaren, QStringLiteral("Bretter"));
        if (!ok)
            return;
        TfrmMain *window = program->mainWindow();
        window->pageBuff()->cbxStaettenChange(ui()->cbxStaetten);
        window->pageBuff()->cbxBuffChange(ui()->cbxBuff);
        window->pageMenge()->cbxWarenChange(ui()->cbxWaren);
        ui()->edtprodmin->setText(QStringLiteral("3"));
        ui()->edtProdsek->setText(QStringLiteral("0"));
        ui()->edtZielmenge->setText(QStringLiteral("100"));
        ui()->edtMinuten->setText(QStringLiteral("5"));
        ui()->edtSekunden->setText(QStringLiteral("0"));
    }
    std::unique_ptr<velmar::Application> program;
    bool ok = false;
};

// One pick of the item at index that must be refused; the list goes back to before.
bool refusedPick(QComboBox *box, int index, const Handler &handler)
{
    const int before = box->currentIndex();
    box->setCurrentIndex(index);
    try {
        handler(box);
    } catch (const Failure &) {
        return box->currentIndex() == before;
    }
    return false;
}

void pickBenchmark(benchmark::State &state, QComboBox *box, const QString &item, const Handler &handler)
{
    const int index = box->findText(item);
    if (index < 0) {
        state.SkipWithError("item missing");
        return;
    }
    for (auto _ : state) {
        if (!refusedPick(box, index, handler)) {
            state.SkipWithError("the pick was not refused");
            break;
        }
    }
}

// Page 1: the building whose good has the long name.
void BM_PickBuildingWithHugeGood(benchmark::State &state)
{
    Started program;
    if (!program.ok)
        return state.SkipWithError("start-up failed");
    pickBenchmark(state, ui()->cbxStaetten, QStringLiteral("Riese"), buildingPick());
}
BENCHMARK(BM_PickBuildingWithHugeGood)->Unit(benchmark::kMillisecond);

// Page 2: the good with the long name itself.
void BM_PickHugeGood(benchmark::State &state)
{
    Started program;
    if (!program.ok)
        return state.SkipWithError("start-up failed");
    pickBenchmark(state, ui()->cbxWaren, kHuge, goodPick());
}
BENCHMARK(BM_PickHugeGood)->Unit(benchmark::kMillisecond);

// "Berechnen" after the refused pick, with the result box drawn.
void calcBenchmark(benchmark::State &state, QComboBox *box, const QString &item, const Handler &handler,
    QPushButton *button, QPlainTextEdit *result, const QString &start)
{
    if (!refusedPick(box, box->findText(item), handler))
        return state.SkipWithError("the pick was not refused");
    result->window()->show();
    for (auto _ : state) {
        button->click();
        result->repaint();
    }
    if (!result->toPlainText().startsWith(start))
        state.SkipWithError("no result");
}

void BM_CalculatePage1AfterHugePick(benchmark::State &state)
{
    Started program;
    if (!program.ok)
        return state.SkipWithError("start-up failed");
    ui()->PageControl1->setCurrentWidget(ui()->tbsBuff);
    calcBenchmark(state, ui()->cbxStaetten, QStringLiteral("Riese"), buildingPick(), ui()->btnCalc, ui()->mmoErg,
        QStringLiteral("Es werden 240 Bretter produziert."));
}
BENCHMARK(BM_CalculatePage1AfterHugePick)->Unit(benchmark::kMillisecond);

void BM_CalculatePage2AfterHugePick(benchmark::State &state)
{
    Started program;
    if (!program.ok)
        return state.SkipWithError("start-up failed");
    ui()->PageControl1->setCurrentWidget(ui()->tbsMenge);
    calcBenchmark(state, ui()->cbxWaren, kHuge, goodPick(), ui()->btnCalc2, ui()->mmoErgebnis,
        QStringLiteral("Ohne Buff dauert es"));
}
BENCHMARK(BM_CalculatePage2AfterHugePick)->Unit(benchmark::kMillisecond);

// The goods list opened and closed with the long name among its items.
void BM_OpenGoodsList(benchmark::State &state)
{
    Started program;
    if (!program.ok)
        return state.SkipWithError("start-up failed");
    ui()->PageControl1->setCurrentWidget(ui()->tbsMenge);
    for (auto _ : state) {
        ui()->cbxWaren->showPopup();
        ui()->cbxWaren->view()->window()->repaint();
        ui()->cbxWaren->hidePopup();
    }
}
BENCHMARK(BM_OpenGoodsList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
