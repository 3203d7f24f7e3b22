// The save step's cost: the LSP text of a 100-key page and the batch write of its keys into
// a var.ini of 20, 20,000 and 200,000 lines, both files written, synced and put in place as
// the program does; 64 new keys saved into a section of 200,000 lines; and the loading of a
// section from the same files. Each iteration times what a user waits for: a new var.ini,
// synced and out of the page cache and read by the page's loading before its save, large
// buffers in fresh memory, and for the loading a file whose bytes differ from the last one
// read, so that it is scanned again. Files go to the
// temporary folder ($TMPDIR): on a disk the figures include the disk's reads and syncs, on
// tmpfs they leave them out.
//
// Targets, printed beside each figure:
//   saveStep/200000, saveNewKeys/200000: at most 15 ms (the whole program's save, OK against
//     "Annuler", is timed by bench/startup/run.sh against what the disk itself needs for it);
//   loadSection/200000: part of a page's start-up, which must stay within 1.20 times a bare
//     Qt window's (bench/startup/run.sh).
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include "../coldfile.h"
#include "lsp/lspwriter.h"
#include "store/loaders.h"

namespace {

constexpr int kKeys = 100;

QString pathText(const QString& native)
{
    QString text = native;
    return text.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// A var.ini of about the given number of lines: other sections first, the page's section
// last, holding every key the save rewrites.
QByteArray varIni(int lines)
{
    QByteArray bytes;
    int written = 0;
    for (int section = 0; written < lines - kKeys - 1; ++section) {
        bytes += "[Other" + QByteArray::number(section) + "]\r\n";
        ++written;
        for (int k = 0; k < 50 && written < lines - kKeys - 1; ++k, ++written)
            bytes += "key" + QByteArray::number(k) + "=valeur " + QByteArray::number(k) + "\r\n";
    }
    bytes += "[Var_arm]\r\n";
    for (int k = 0; k < kKeys; ++k)
        bytes += "x_key" + QByteArray::number(k) + "=" + QByteArray::number(k) + "\r\n";
    return bytes;
}

// The user's folder of the store's install information: var.ini and the LSP file go there.
QString useUserFolder(const QTemporaryDir& dir)
{
    QDir(dir.path()).mkdir(QStringLiteral("user"));
    store::settings().set(store::Group::InstallInfo, store::key::VariablesDir, store::Value::fromText(pathText(dir.path())));
    store::settings().set(store::Group::InstallInfo, store::key::CurrentUser, store::Value::fromText(QStringLiteral("user")));
    return dir.filePath(QStringLiteral("user/var.ini"));
}

// var.ini as a page finds it when it opens and saves: a file on the disk, out of the page
// cache and not changed in the last moments, then read by the page's loading.
void openPageOn(const QString& ini, const QByteArray& bytes, benchmark::State& state)
{
    if (!bench::writeColdFile(ini, bytes))
        state.SkipWithError("var.ini not written");
    QThread::msleep(50);
    store::LoadVarArm();
}

lsp::SaveFiles pageSave(const QTemporaryDir& dir)
{
    lsp::SaveFiles files;
    files.lspPath = pathText(dir.filePath(QStringLiteral("user/VAR_ARM.LSP")));
    files.iniPath = store::varIniPath();
    files.iniAsRead = &store::varIniAsRead();
    return files;
}

void saveStep(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString ini = useUserFolder(dir);
    const QByteArray original = varIni(int(state.range(0)));
    if (state.range(0) == 200000)
        state.SetLabel("target <= 15 ms");
    for (auto _ : state) {
        state.PauseTiming();
        openPageOn(ini, original, state);
        state.ResumeTiming();

        lsp::SaveFiles files = pageSave(dir);
        for (int k = 0; k < kKeys; ++k) {
            const QString key = QStringLiteral("x_key%1").arg(k);
            const QString text = QString::number(k * 3);
            const QString value = k % 2 ? *lsp::numberLiteral(text) : lsp::stringLiteral(text);
            files.lspLines << lsp::settingLine(key, value, QStringLiteral(") ;Réglage numéro %1").arg(k));
            files.iniWrites.append({QStringLiteral("Var_Arm"), key, text});
        }
        QString error;
        if (!lsp::writeSaveFiles(files, &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(saveStep)->Arg(20)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// New keys into a long section: each goes after the section's last key line, found once for
// all of them.
void saveNewKeys(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString ini = useUserFolder(dir);
    QByteArray original = "[Var_arm]\r\n";
    for (int k = 0; k < state.range(0); ++k)
        original += "old_key" + QByteArray::number(k) + "=" + QByteArray::number(k) + "\r\n";
    lsp::SaveFiles files = pageSave(dir);
    for (int k = 0; k < 64; ++k) {
        const QString key = QStringLiteral("new_key%1").arg(k);
        files.lspLines << lsp::settingLine(key, QString::number(k), QStringLiteral(")"));
        files.iniWrites.append({QStringLiteral("Var_Arm"), key, QString::number(k)});
    }
    state.SetLabel("target <= 15 ms");
    for (auto _ : state) {
        state.PauseTiming();
        openPageOn(ini, original, state);
        state.ResumeTiming();
        QString error;
        if (!lsp::writeSaveFiles(files, &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(saveNewKeys)->Arg(200000)->Unit(benchmark::kMillisecond);

// What a page's opening costs on the same files: its section loaded from var.ini. The store
// keeps the file it scanned as long as the bytes are the same, so every other iteration
// writes a file one letter apart ("[other0]"): each one is read from the disk and scanned
// again, as in a process that just started.
void loadSection(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString ini = useUserFolder(dir);
    QByteArray bytes = varIni(int(state.range(0)));
    if (state.range(0) == 200000)
        state.SetLabel("part of a page's start-up: within 1.20x a bare window (bench/startup/run.sh)");
    for (auto _ : state) {
        state.PauseTiming();
        bytes[1] = bytes.at(1) == 'O' ? 'o' : 'O';
        if (!bench::writeColdFile(ini, bytes))
            state.SkipWithError("var.ini not written");
        state.ResumeTiming();
        store::LoadVarArm();
    }
}
BENCHMARK(loadSection)->Arg(20)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::freshLargeBuffers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
