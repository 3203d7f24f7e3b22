#include "platform/fileops.h"

#include "platform/messages.h"
#include "platform/paths.h"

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

// One file being written in place: its descriptor, what it held, to put back, and where the
// new content first differs from it.
struct InPlace {
    const FilePlace* place = nullptr;
    Fd fd;
    QByteArray old;
    qsizetype from = 0;
};

// Only from the first byte that changes, and cut to length once the tail is there: a crash
// can touch only what changes.
bool rewrite(const InPlace& file, const QByteArray& bytes, bool mayFailSimulated)
{
    return ::lseek(file.fd.get(), off_t(file.from), SEEK_SET) == off_t(file.from)
           && writeAll(file.fd.get(), {QByteArrayView(bytes).sliced(file.from)}, mayFailSimulated)
           && ::ftruncate(file.fd.get(), off_t(bytes.size())) == 0 && syncFile(file.fd.get());
}

qsizetype commonStart(const QByteArray& a, const QByteArray& b)
{
    const qsizetype size = std::min(a.size(), b.size());
    return std::mismatch(a.begin(), a.begin() + size, b.begin()).first - a.begin();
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
        current.fd = Fd(::openat(place.folder(), place.name().constData(),
                                 O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat info {};
        std::optional<QByteArray> old;
        QString why;
        if (!current.fd.ok())
            why = say("Le fichier ne peut pas être ouvert en écriture : %1.", "The file cannot be opened for writing: %1.")
                      .arg(systemErrorReason(errno));
        else if (::fstat(current.fd.get(), &info) != 0)
            why = sentence(systemErrorReason(errno));
        else if (!S_ISREG(info.st_mode))
            why = sentence(notAFile(info.st_mode));
        else if (!place.exists() || !sameFile(info, place.info()))
            why = sentence(replacedMeanwhile());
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
        open.push_back(std::move(current));
    }

    for (std::size_t i = 0; i < open.size(); ++i) {
        if (rewrite(open[i], files[qsizetype(i)].bytes, true))
            continue;
        const int errorNumber = errno;
        fail(error, open[i].place->pathText(),
             say("L'écriture a échoué : %1.", "Writing failed: %1.").arg(systemErrorReason(errorNumber)));
        // What was written goes back as it was, the file that failed first.
        InPlaceResult result = InPlaceResult::NothingWritten;
        for (std::size_t j = i + 1; j-- > 0;) {
            if (rewrite(open[j], open[j].old, false))
                continue;
            result = InPlaceResult::Damaged;
            if (error)
                *error += say("\n« %1 » n'a pas pu être remis dans son état antérieur (%2) : enregistrez de nouveau.",
                              "\n“%1” could not be put back as it was (%2): save again.")
                              .arg(messagePath(open[j].place->pathText()), systemErrorReason(errno));
        }
        return result;
    }
    return InPlaceResult::Written;
}

} // namespace platform
