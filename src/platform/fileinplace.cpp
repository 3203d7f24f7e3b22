#include "platform/fileops.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/savejournal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace platform {

using namespace fileops;

bool checkDistinctFiles(const FilePlace& first, const FilePlace& second, QString* error)
{
    if (!first.sameFileAs(second))
        return true;
    return fail(error, second.pathText(),
                say("« %1 » et ce fichier sont un seul et même fichier sous deux noms (un lien) : l'un "
                    "effacerait l'autre.",
                    "“%1” and this file are one and the same file under two names (a link): one would "
                    "overwrite the other.")
                    .arg(messagePath(first.pathText(), second.pathText())));
}

namespace {

// A run of bytes that differ between a file's old and new text of one length.
struct Run {
    qsizetype from;
    qsizetype to;
};

// One file being written in place: its descriptor, what it held, to put back, where the new
// content first differs from it and, when the length stays, the runs that differ.
struct InPlace {
    const FilePlace* place = nullptr;
    Fd fd;
    struct stat info {};
    QByteArray old;
    qsizetype from = 0;
    bool sameLength = false;
    std::vector<Run> runs;
    SaveJournal journal;
    bool touched = false;
};

qsizetype commonStart(const QByteArray& a, const QByteArray& b)
{
    const qsizetype size = std::min(a.size(), b.size());
    return std::mismatch(a.begin(), a.begin() + size, b.begin()).first - a.begin();
}

std::vector<Run> differingRuns(const QByteArray& a, const QByteArray& b, qsizetype from)
{
    std::vector<Run> runs;
    for (qsizetype i = from; i < a.size();) {
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < a.size() && a[end] != b[end])
            ++end;
        runs.push_back({i, end});
        i = end;
    }
    return runs;
}

// The file made to hold bytes (its new text, or its old one put back): only the runs that
// differ where the length stays, else everything from the first change on. In ascending
// order, so that a cut leaves the new text up to a point and the old after it.
bool rewrite(const InPlace& file, const QByteArray& bytes, bool mayFailSimulated)
{
    if (!file.sameLength)
        return rewriteTail(file.fd.get(), file.from, QByteArrayView(bytes).sliced(file.from), mayFailSimulated);
    for (const Run& run : file.runs) {
        if (!writeAt(file.fd.get(), run.from, QByteArrayView(bytes).sliced(run.from, run.to - run.from),
                     mayFailSimulated))
            return false;
    }
    return syncFile(file.fd.get());
}

// Still the name of the file written: another program may have moved it aside meanwhile.
bool stillNamed(const InPlace& file)
{
    return file.place->leadsTo(file.info);
}

// A write refused before its first byte (a full disk, a size limit) leaves the file as it was:
// it needs nothing put back, and is no damaged file.
bool stillAsItWas(const InPlace& file)
{
    struct stat now {};
    if (::fstat(file.fd.get(), &now) != 0 || now.st_size != off_t(file.old.size()))
        return false;
    const QByteArrayView tail = QByteArrayView(file.old).sliced(file.from);
    QByteArray read(tail.size(), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < read.size()) {
        const ssize_t n = ::pread(file.fd.get(), read.data() + done, size_t(read.size() - done), off_t(file.from + done));
        if (n <= 0)
            return false;
        done += n;
    }
    return read == tail;
}

} // namespace

InPlaceResult writeFilesInPlace(const QList<FileContent>& files, QString* error)
{
    for (qsizetype i = 0; i < files.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (!checkDistinctFiles(*files[j].place, *files[i].place, error))
                return InPlaceResult::NothingWritten;
        }
    }
    // Every file opened and read before any is written: one that cannot be leaves all as they were.
    std::vector<InPlace> open;
    for (const FileContent& file : files) {
        const FilePlace& place = *file.place;
        if (!checkReplaceFile(place, error))
            return InPlaceResult::NothingWritten;
        InPlace current;
        current.place = &place;
        OpenedFile opened = place.openChecked(FilePlace::Access::ReadWrite);
        current.fd = std::move(opened.fd);
        struct stat& info = current.info;
        info = opened.info;
        std::optional<QByteArray> old;
        QString why;
        if (opened.moved)
            why = sentence(replacedMeanwhile());
        else if (!current.fd.ok() && !place.exists())
            why = movedDuringSave();
        else if (!current.fd.ok())
            why = say("Le fichier ne peut pas être ouvert en écriture : %1.", "The file cannot be opened for writing: %1.")
                      .arg(opened.why);
        else if (isReadOnly(info.st_mode))
            why = say("Le fichier est en lecture seule.", "The file is read-only.");
        else if (info.st_nlink != 1)
            why = say("Le fichier porte d'autres noms (liens physiques) : l'écrire sur place changerait aussi ces "
                      "autres fichiers.",
                      "The file has other names (hard links): writing it in place would change those files too.");
        else if (!(old = readAll(current.fd.get(), qsizetype(info.st_size))))
            why = cannotBeRead(systemErrorReason(errno));
        if (!old) {
            fail(error, place.pathText(), why);
            return InPlaceResult::NothingWritten;
        }
        current.old = std::move(*old);
        current.from = commonStart(current.old, file.bytes);
        current.sameLength = current.old.size() == file.bytes.size();
        if (current.sameLength)
            current.runs = differingRuns(current.old, file.bytes, current.from);
        open.push_back(std::move(current));
    }

    // What a cut-off write could leave half-written is kept first, for every file before any
    // is touched. One run of a text that keeps its length is one write: there is nothing between.
    for (std::size_t i = 0; i < open.size(); ++i) {
        InPlace& file = open[i];
        const QByteArray& bytes = files[qsizetype(i)].bytes;
        if ((file.sameLength && file.runs.size() <= 1)
            || file.journal.keep(*file.place, file.fd.get(), file.info, file.from, QByteArrayView(file.old).sliced(file.from),
                                 QByteArrayView(bytes).sliced(file.from), error))
            continue;
        for (InPlace& kept : open)
            kept.journal.remove();
        return InPlaceResult::NothingWritten;
    }
    runSaveStep(SaveStep::JournalKept);

    qsizetype failed = -1;
    for (std::size_t i = 0; i < open.size() && failed < 0; ++i) {
        if (i == 1)
            runSaveStep(SaveStep::FirstPlaced);
        open[i].touched = true;
        if (!rewrite(open[i], files[qsizetype(i)].bytes, true)) {
            failed = qsizetype(i);
            fail(error, open[i].place->pathText(),
                 say("L'écriture a échoué : %1.", "Writing failed: %1.").arg(systemErrorReason(errno)));
        }
    }
    if (failed < 0) {
        runSaveStep(SaveStep::InPlaceWritten);
        for (std::size_t i = 0; i < open.size() && failed < 0; ++i) {
            if (!stillNamed(open[i])) {
                failed = qsizetype(i);
                fail(error, open[i].place->pathText(), movedDuringSave());
            }
        }
    }
    if (failed < 0) {
        for (InPlace& file : open)
            file.journal.remove();
        return InPlaceResult::Written;
    }

    // What was written goes back as it was, the file that failed first; a file moved aside
    // meanwhile too, through the descriptor that still holds it.
    InPlaceResult result = InPlaceResult::NothingWritten;
    for (std::size_t j = open.size(); j-- > 0;) {
        InPlace& file = open[j];
        if (!file.touched || stillAsItWas(file) || rewrite(file, file.old, false)) {
            file.journal.remove();
            continue;
        }
        result = InPlaceResult::Damaged;
        if (error) {
            *error += say("\n« %1 » n'a pas pu être remis dans son état antérieur (%2) : enregistrez de nouveau.",
                          "\n“%1” could not be put back as it was (%2): save again.")
                          .arg(messagePath(file.place->pathText()), systemErrorReason(errno));
            if (file.journal.kept())
                *error += say(" Son ancien texte est conservé dans « %1 » ; le prochain démarrage du programme le "
                              "remettra en place.",
                              " Its old text is kept in “%1”; the next start of the program will put it back.")
                              .arg(file.journal.path());
        }
    }
    return result;
}

} // namespace platform
