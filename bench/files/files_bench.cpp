// Large files: how long loading a var.ini or a language catalogue takes and how much memory
// it needs, against the size of the file. Each case runs in a process of its own, so that its
// peak memory is its own: the peak is reset when the case starts (/proc/self/clear_refs) and
// read when it ends. Its file was written once by the parent and is synced and dropped from
// the page cache before the case starts, so that it is read from the disk as by a program
// just started (on tmpfs it stays in memory). Saving into the large var.ini is timed too.
//
// Targets, printed beside each figure and marked pass or FAIL:
//   loading (a var.ini or a catalogue) needs less than three times the size of the file;
//   a 50 MB var.ini or catalogue opens in under 2 s;
//   a save into a 200,000-line var.ini takes at most 15 ms (the whole program's save, OK
//   against "Annuler", is timed by bench/startup/run.sh against the same target).
// Usage: dremlin_files_bench [folder for the files]   (default: the temporary folder)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "../coldfile.h"
#include "legends/legends.h"
#include "lsp/lspwriter.h"
#include "store/loaders.h"
#include "store/settingsstore.h"

namespace {

using namespace store;

QString pathText(const QString& native)
{
    QString text = native;
    return text.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

double seconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Writes a file of about the given size, one generated line after the other.
void writeFile(const QString& native, qint64 size, const std::function<QByteArray(qint64)>& line)
{
    QFile file(native);
    file.open(QIODevice::WriteOnly);
    QByteArray block;
    qint64 written = 0;
    for (qint64 n = 0; written < size; ++n) {
        block += line(n);
        if (block.size() >= (1 << 20) || written + block.size() >= size) {
            file.write(block);
            written += block.size();
            block.clear();
        }
    }
}

// var.ini: other sections, with the two the program reads appended at the end (pageSections),
// so that finding them takes a scan of the whole file.
QByteArray otherSectionLine(qint64 n)
{
    if (n % 50 == 0)
        return "[Autre" + QByteArray::number(n / 50) + "]\r\n";
    return "cle" + QByteArray::number(n % 50) + "=valeur " + QByteArray::number(n) + "\r\n";
}

void appendPageSections(const QString& native)
{
    QFile file(native);
    file.open(QIODevice::Append);
    file.write("[Var_gene]\r\nx_lang=FRA\r\n[Var_arm]\r\nlaye=Sup\r\nepai_dalle=25\r\n");
}

struct Case {
    const char* name;
    QString file;
    std::function<void()> run;
    double timeTarget = 0;   // milliseconds at most; 0: none here
    double memoryTarget = 0; // memory grown over the file's size, below; 0: none
};

// "<= 15 ms pass", or blanks when the case has no such target.
QByteArray verdict(const char* form, double target, double figure)
{
    if (target <= 0)
        return QByteArray(16, ' ');
    return QString::asprintf(form, target).toLatin1() + (figure <= target ? " pass" : " FAIL");
}

void runCase(const Case& c)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        reset.close();
        bench::dropFromPageCache(c.file);
        const qint64 before = statusKilobytes("VmRSS:");
        const double start = seconds();
        c.run();
        const double elapsed = seconds() - start;
        const qint64 peak = statusKilobytes("VmHWM:");
        const double size = double(QFileInfo(c.file).size()) / (1 << 20);
        const double grown = double(peak - before) / 1024;
        const double ratio = size > 0 ? grown / size : 0.0;
        std::printf("%-42s %7.1f MB %9.1f ms %s %8.1f MB %6.2f x %s\n", c.name, size, elapsed * 1000,
                    verdict("<= %5.0f ms", c.timeTarget, elapsed * 1000).constData(), grown, ratio,
                    verdict("< %.0f x", c.memoryTarget, ratio).constData());
        std::fflush(stdout);
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::freshLargeBuffers();
    QTemporaryDir scratch(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/files-bench-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/files-bench-XXXXXX"));
    const QDir dir(scratch.path());
    dir.mkpath(QStringLiteral("Variables/small"));
    dir.mkpath(QStringLiteral("Variables/empty"));
    dir.mkpath(QStringLiteral("Variables/keys"));
    dir.mkpath(QStringLiteral("Lang"));

    const qint64 MB = 1 << 20;
    std::printf("writing the files in %s ...\n", qPrintable(dir.path()));
    std::fflush(stdout);
    const auto varIni = [&](const char* user, qint64 size, const std::function<QByteArray(qint64)>& line) {
        const QString native = dir.filePath(QStringLiteral("Variables/%1/var.ini").arg(QLatin1String(user)));
        writeFile(native, size, line);
        appendPageSections(native);
    };
    varIni("small", 200000 * 20, otherSectionLine); // 200,000 lines
    varIni("empty", 50 * MB, [](qint64) { return QByteArray("\r\n"); });
    varIni("keys", 50 * MB, otherSectionLine);
    const auto catalogueLine = [](qint64 n) {
        return QByteArray::number(n % 10000).rightJustified(4, '0') + " Texte de la légende numéro "
               + QByteArray::number(n) + "\r\n";
    };
    writeFile(dir.filePath(QStringLiteral("Lang/PelVORMsg_FRA.txt")), 50 * MB, catalogueLine);
    writeFile(dir.filePath(QStringLiteral("Lang/PelVORMsg_BIG.txt")), 100 * MB, catalogueLine);
    writeFile(dir.filePath(QStringLiteral("Lang/PelVORMsg_NIL.txt")), 100 * MB, [](qint64) { return QByteArray("\r\n"); });

    const auto useUser = [&](const char* user) {
        settings().set(Group::InstallInfo, key::VariablesDir, Value::fromText(pathText(dir.filePath(QStringLiteral("Variables")))));
        settings().set(Group::InstallInfo, key::CurrentUser, Value::fromText(QString::fromLatin1(user)));
    };
    // What start-up and the reinforcement page read of var.ini.
    const auto openPage = [&](const char* user) {
        return [=] {
            useUser(user);
            LoadVarGene();
            LoadVarArm();
            if (settings().text(Group::VarArm, QStringLiteral("laye")) != QLatin1String("Sup"))
                std::printf("  (the page's section was not found)\n");
        };
    };
    const auto loadCatalogue = [&](const char* code) {
        return [=] {
            settings().set(Group::VarGene, QStringLiteral("x_lang"), Value::fromText(QString::fromLatin1(code)));
            if (legends::LoadLegends(pathText(dir.filePath(QStringLiteral("Lang")))) < 0)
                std::printf("  (the catalogue was not read)\n");
        };
    };
    const auto save = [&](const char* user) {
        return [=] {
            useUser(user);
            lsp::SaveFiles files;
            files.iniPath = varIniPath();
            files.lspPath = perUserFolder() + QStringLiteral("VAR_ARM.LSP");
            for (int k = 0; k < 66; ++k) {
                const QString key = QStringLiteral("x_key%1").arg(k);
                files.lspLines << lsp::settingLine(key, QString::number(k), QStringLiteral(")"));
                files.iniWrites.append({QStringLiteral("Var_arm"), key, QString::number(k)});
            }
            QString error;
            if (!lsp::writeSaveFiles(files, &error))
                std::printf("  (%s)\n", qPrintable(error));
        };
    };

    const auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    std::printf("%-42s %10s %12s %-16s %11s %8s %s\n", "case", "file", "time", " target", "peak memory", "/ file",
                "target");
    const Case cases[] = {
        {"open the page, var.ini of 200,000 lines", file("Variables/small/var.ini"), openPage("small"), 0, 3},
        {"open the page, var.ini of empty lines", file("Variables/empty/var.ini"), openPage("empty"), 2000, 3},
        {"open the page, var.ini of keys", file("Variables/keys/var.ini"), openPage("keys"), 2000, 3},
        {"save the page, var.ini of 200,000 lines", file("Variables/small/var.ini"), save("small"), 15, 0},
        {"save the page, var.ini of keys", file("Variables/keys/var.ini"), save("keys"), 0, 0},
        {"load a catalogue", file("Lang/PelVORMsg_FRA.txt"), loadCatalogue("FRA"), 2000, 3},
        {"load a catalogue", file("Lang/PelVORMsg_BIG.txt"), loadCatalogue("BIG"), 0, 3},
        {"load a catalogue of empty lines", file("Lang/PelVORMsg_NIL.txt"), loadCatalogue("NIL"), 0, 3},
    };
    for (const Case& c : cases)
        runCase(c);
    return 0;
}
