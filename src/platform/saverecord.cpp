#include "platform/saverecord.h"

#include "platform/fileops.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QCryptographicHash>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

using namespace fileops;

namespace {

const QByteArray Heading = "dremlin: the files a save writes, renamed or in place\n";
// What the saves before in-place files were recorded wrote: the same lines, renamed files only.
const QByteArray RenamedOnlyHeading = "dremlin: the files a save puts in place by renaming\n";
const QByteArray Suffix = ".record";
const QByteArray TemporarySuffix = ".dremlin-new";
const QByteArray InPlace = "in place";

// A record fits in this: a path, percent-encoded, takes a few KiB at the most.
constexpr qsizetype RecordLimit = 64 * 1024;
// The most of a file written in place that is read to tell its text: what a journal keeps.
constexpr qint64 TextLimit = 256ll * 1024 * 1024;

const QByteArrayList Keys = {"file", "replaces", "old file", "new file", "temporary"};

// A text as a record knows it: its size and digest, after the file's identity.
QByteArray textKnownBy(const QByteArray& identity, QByteArrayView text)
{
    return identity + ' ' + QByteArray::number(text.size()) + ' '
           + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// A file written in place, as recorded: its identity, then a text's size and digest.
struct RecordedText {
    QByteArray identity;
    qint64 size = -1;
    QByteArray digest;
};

std::optional<RecordedText> recordedText(const QByteArray& value)
{
    const QByteArrayList parts = value.split(' ');
    bool ok = false;
    if (parts.size() != 5)
        return std::nullopt;
    RecordedText text{parts[0] + ' ' + parts[1] + ' ' + parts[2], parts[3].toLongLong(&ok), parts[4]};
    if (!ok || text.size < 0 || text.size > TextLimit || text.digest.size() != 64)
        return std::nullopt;
    return text;
}

// What a file written in place holds now: its new text, its old one, or neither (nullopt).
std::optional<bool> holdsNewText(const FilePlace& place, const std::optional<RecordedText>& oldText,
                                 const std::optional<RecordedText>& newText)
{
    const OpenedFile opened = place.openChecked(FilePlace::Access::Read);
    if (!oldText || !newText || !opened.ok() || identityAt(opened.fd.get(), {}, opened.info) != newText->identity)
        return std::nullopt;
    const qint64 size = opened.info.st_size;
    QByteArray text;
    if ((size != oldText->size && size != newText->size) || !readAt(opened.fd.get(), 0, size, &text))
        return std::nullopt;
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
    if (size == newText->size && digest == newText->digest)
        return true;
    if (size == oldText->size && digest == oldText->digest)
        return false;
    return std::nullopt;
}

} // namespace

bool SaveRecord::keep(const QList<SavedFile>& files)
{
    m_file.remove();
    Fd folder = files.isEmpty() ? Fd() : openJournalFolder(true, nullptr);
    if (!folder.ok())
        return false;
    QByteArray text = Heading;
    for (const SavedFile& file : files) {
        const int at = file.place->folder();
        const QByteArray& name = file.place->name();
        QByteArray oldFile;
        QByteArray newFile;
        if (file.inPlace) {
            const QByteArray identity = identityAt(at, name, file.oldFile);
            if (!identity.isEmpty()) {
                oldFile = textKnownBy(identity, file.oldText);
                newFile = textKnownBy(identity, file.newText);
            }
        } else {
            // Before the first rename: the old file under the name, the new one under the
            // temporary name, or still open with no name, to be given that one once it is recorded.
            oldFile = file.replaces ? identityAt(at, name, file.oldFile) : "none";
            newFile = file.unnamed >= 0 ? identityAt(file.unnamed, QByteArray(), file.newFile)
                                        : identityAt(at, file.temporaryName, file.newFile);
        }
        if (oldFile.isEmpty() || newFile.isEmpty())
            return false;
        text += "file: " + encodedName(toSystemBytes(file.place->pathText())) + "\nreplaces: "
                + (file.inPlace ? InPlace : QByteArray(file.replaces ? "yes" : "no")) + "\nold file: " + oldFile
                + "\nnew file: " + newFile + "\ntemporary: " + (file.inPlace ? "" : encodedName(file.temporaryName))
                + '\n';
    }
    text += '\n';
    return m_file.keep(folder.release(), "record-" + randomName(Suffix), {text}, false);
}

bool isRecordName(const QByteArray& name)
{
    return name.endsWith(Suffix);
}

LeftFile readRecord(int folder, const QByteArray& name, LeftRecord* record, InterruptedSave* found)
{
    found->journal = journalShown(name);
    record->name = name;
    record->file = openLeftBehind(folder, name);
    if (!record->file.ok())
        return LeftFile::NotOurs;
    if (record->file.held)
        return LeftFile::Held;
    const auto unreadable = [&](const QString& why) {
        found->reason = InterruptedSave::Reason::Unreadable;
        found->detail = why;
        return LeftFile::Unreadable;
    };
    const QString incomplete = say("il est incomplet", "it is incomplete");
    const struct stat& info = record->file.info;
    QByteArray text;
    if (info.st_size > RecordLimit || !readAt(record->file.fd.get(), 0, info.st_size, &text))
        return unreadable(incomplete);
    const QByteArray& heading = text.startsWith(RenamedOnlyHeading) ? RenamedOnlyHeading : Heading;
    if (!text.startsWith(heading) || text.size() < heading.size() + 2 || !text.endsWith("\n\n"))
        return unreadable(incomplete);
    const std::optional<QByteArrayList> values =
        valuesOf(QByteArrayView(text).sliced(heading.size(), text.size() - heading.size() - 2), Keys, true);
    if (!values)
        return unreadable(incomplete);
    for (qsizetype i = 0; i < values->size(); i += Keys.size()) {
        const QByteArray& replaces = (*values)[i + 1];
        if (replaces != "yes" && replaces != "no" && replaces != InPlace)
            return unreadable(incomplete);
        const RecordedFile file{fromSystemBytes(QByteArray::fromPercentEncoding((*values)[i])),
                                replaces != "no",
                                replaces == InPlace,
                                (*values)[i + 2],
                                (*values)[i + 3],
                                QByteArray::fromPercentEncoding((*values)[i + 4])};
        FilePlace place = FilePlace::find(file.pathText);
        // Only what a save makes is ever removed: its temporary name beside the file it names.
        const QByteArray expected = file.inPlace ? QByteArray() : place.name() + TemporarySuffix;
        if (place.found() && file.temporaryName != expected) {
            return unreadable(say("il nomme « %1 » comme fichier temporaire de « %2 », ce que le programme ne fait "
                                  "jamais",
                                  "it names “%1” as the temporary file of “%2”, which the program never does")
                                  .arg(fromSystemBytes(file.temporaryName), messagePath(file.pathText)));
        }
        record->files.append(file);
        record->places.push_back(std::move(place));
    }
    return LeftFile::Ok;
}

bool settleRecord(int folder, const LeftRecord& record, InterruptedSave* found)
{
    bool anyNew = false;
    bool anyOld = false;
    for (qsizetype i = 0; i < record.files.size(); ++i) {
        const RecordedFile& file = record.files[i];
        const FilePlace& place = record.places[std::size_t(i)];
        if (!place.found())
            continue;
        std::optional<bool> isNew;
        if (file.inPlace) {
            const std::optional<RecordedText> oldText = recordedText(file.oldFile);
            const std::optional<RecordedText> newText = recordedText(file.newFile);
            // A text the save left as it was agrees with whatever the others hold.
            if (oldText && newText && oldText->digest == newText->digest)
                continue;
            isNew = holdsNewText(place, oldText, newText);
        } else {
            const QByteArray named = identityAt(place.folder(), place.name());
            if (!named.isEmpty() && named == file.newFile)
                isNew = true;
            else if (file.replaces ? !named.isEmpty() && named == file.oldFile : named.isEmpty())
                isNew = false;
        }
        if (isNew)
            found->files.append({file.pathText, *isNew});
        anyNew = anyNew || isNew == true;
        anyOld = anyOld || isNew == false;
        if (file.inPlace)
            continue;
        struct stat aside {};
        const char* temporary = file.temporaryName.constData();
        if (::fstatat(place.folder(), temporary, &aside, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(aside.st_mode)
            || aside.st_nlink != 1)
            continue;
        const QByteArray left = identityAt(place.folder(), file.temporaryName, aside);
        if (!left.isEmpty() && (left == file.newFile || (file.replaces && left == file.oldFile)))
            ::unlinkat(place.folder(), temporary, 0);
    }
    if (nameLeadsTo(folder, record.name.constData(), record.file.info)) {
        ::unlinkat(folder, record.name.constData(), 0);
        ::fsync(folder);
    }
    if (!(anyNew && anyOld)) {
        found->files.clear();
        return false;
    }
    found->outcome = InterruptedSave::Outcome::FilesDisagree;
    return true;
}

} // namespace platform
