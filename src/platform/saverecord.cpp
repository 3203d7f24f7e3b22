#include "platform/saverecord.h"

#include "platform/fileops.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace platform {

using namespace fileops;

namespace {

const QByteArray Heading = "dremlin: the files a save writes, renamed or in place\n";
// What the saves before in-place files were recorded wrote: the same lines, renamed files only.
const QByteArray RenamedOnlyHeading = "dremlin: the files a save puts in place by renaming\n";
// What saves keep of the files they make with a name, while they make them.
const QByteArray MakingHeading = "dremlin: the files a save makes under names only it knows\n";
const QByteArray Suffix = ".record";
const QByteArray TemporarySuffix = ".dremlin-new";
const QByteArray ProbeSuffix = ".dremlin-mode";
const QByteArray InPlace = "in place";

// A record fits in this: a path, percent-encoded, takes a few KiB at the most.
constexpr qsizetype RecordLimit = 64 * 1024;
// The most of a file written in place that is read to tell its text: what a journal keeps.
constexpr qint64 TextLimit = 256ll * 1024 * 1024;

const QByteArrayList Keys = {"file", "replaces", "old file", "new file", "temporary"};
const QByteArrayList MakingKeys = {"file", "new file", "temporary", "made as", "probe", "probe made as"};

// The word a save adds to a name to make it one only its record knows (see randomName).
bool isSavesWord(QByteArrayView word)
{
    const auto inWord = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); };
    return !word.isEmpty() && word.size() <= 13 && std::all_of(word.begin(), word.end(), inWord);
}

// Removes what a save left under a name in the folder where own, given its identity and state,
// proves it the save's: only a regular file of one name.
void removeIfOwn(int folder, const QByteArray& name,
                 const std::function<bool(const QByteArray& identity, const struct stat&)>& own)
{
    struct stat left {};
    if (name.isEmpty() || ::fstatat(folder, name.constData(), &left, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(left.st_mode)
        || left.st_nlink != 1)
        return;
    const QByteArray identity = identityAt(folder, name, left);
    if (!identity.isEmpty() && own(identity, left))
        ::unlinkat(folder, name.constData(), 0);
}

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

bool SaveRecord::sync()
{
    if (!m_file.sync())
        return false;
    m_making.remove();
    return true;
}

bool SaveRecord::making(const SavedFile& file)
{
    // Known by their descriptors: no one else may know their names yet.
    const QByteArray newFile = file.made ? identityAt(file.unnamed, {}, file.newFile) : QByteArray();
    const QByteArray probe = file.probe >= 0 ? identityAt(file.probe, {}, file.probeFile) : QByteArray();
    if ((file.made && newFile.isEmpty()) || (file.probe >= 0 && probe.isEmpty()))
        return false;
    const QByteArray lines = "file: " + encodedName(toSystemBytes(file.place->pathText())) + "\nnew file: " + newFile
                             + "\ntemporary: " + encodedName(file.temporaryName) + "\nmade as: "
                             + encodedName(file.madeAs) + "\nprobe: " + probe
                             + "\nprobe made as: " + encodedName(file.probeMadeAs) + '\n';
    std::vector<std::pair<const FilePlace*, QByteArray>> made = m_made;
    const auto same = std::find_if(made.begin(), made.end(), [&](const auto& entry) { return entry.first == file.place; });
    if (same != made.end())
        same->second = lines;
    else
        made.emplace_back(file.place, lines);
    QByteArray text = MakingHeading;
    for (const auto& entry : made)
        text += entry.second;
    text += '\n';
    // The one kept before goes only once this one is on the disk.
    Fd folder = openJournalFolder(true, nullptr);
    HeldFile next;
    if (!folder.ok() || !next.keep(folder.release(), "record-" + randomName(Suffix), {text}))
        return false;
    m_making.remove();
    m_making = std::move(next);
    m_made = std::move(made);
    return true;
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
    record->making = text.startsWith(MakingHeading);
    const QByteArray& heading = record->making                     ? MakingHeading
                                : text.startsWith(RenamedOnlyHeading) ? RenamedOnlyHeading
                                                                      : Heading;
    const QByteArrayList& keys = record->making ? MakingKeys : Keys;
    if (!text.startsWith(heading) || text.size() < heading.size() + 2 || !text.endsWith("\n\n"))
        return unreadable(incomplete);
    const std::optional<QByteArrayList> values =
        valuesOf(QByteArrayView(text).sliced(heading.size(), text.size() - heading.size() - 2), keys, true);
    if (!values)
        return unreadable(incomplete);
    for (qsizetype i = 0; i < values->size(); i += keys.size()) {
        const auto value = [&](qsizetype key) { return (*values)[i + key]; };
        const auto name = [&](qsizetype key) { return QByteArray::fromPercentEncoding(value(key)); };
        RecordedFile file;
        file.pathText = fromSystemBytes(name(0));
        if (record->making) {
            file.newFile = value(1);
            file.temporaryName = name(2);
            file.madeAs = name(3);
            file.probe = value(4);
            file.probeMadeAs = name(5);
        } else {
            const QByteArray& replaces = value(1);
            if (replaces != "yes" && replaces != "no" && replaces != InPlace)
                return unreadable(incomplete);
            file.replaces = replaces != "no";
            file.inPlace = replaces == InPlace;
            file.oldFile = value(2);
            file.newFile = value(3);
            file.temporaryName = name(4);
        }
        FilePlace place = FilePlace::find(file.pathText);
        // Only what a save makes is ever removed: its temporary name beside the file it names, and
        // what it made with a name, under that name or the probe's followed by one word of its own.
        const QByteArray expected = file.inPlace ? QByteArray() : place.name() + TemporarySuffix;
        const QByteArray word = file.madeAs.mid(expected.size() + 1);
        std::optional<QByteArray> wrong;
        if (file.temporaryName != expected)
            wrong = file.temporaryName;
        else if (record->making && (file.madeAs != expected + '.' + word || !isSavesWord(word)))
            wrong = file.madeAs;
        else if (!file.probeMadeAs.isEmpty() && file.probeMadeAs != place.name() + ProbeSuffix + '.' + word)
            wrong = file.probeMadeAs;
        if (place.found() && wrong) {
            return unreadable(say("il nomme « %1 » comme fichier temporaire de « %2 », ce que le programme ne fait "
                                  "jamais",
                                  "it names “%1” as the temporary file of “%2”, which the program never does")
                                  .arg(fromSystemBytes(*wrong), messagePath(file.pathText)));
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
        if (record.making) {
            // Cut off before its files were whole: none of them is in place.
        } else if (file.inPlace) {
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
        const int at = place.folder();
        removeIfOwn(at, file.temporaryName, [&](const QByteArray& left, const struct stat&) {
            return left == file.newFile || (file.replaces && left == file.oldFile);
        });
        // Under a name only the save knew: before its record could say which file is there, no
        // one else could have made it (another user's stays all the same).
        const auto madeThere = [](const QByteArray& recorded) {
            return [recorded](const QByteArray& left, const struct stat& info) {
                return recorded.isEmpty() ? info.st_uid == ::geteuid() : left == recorded;
            };
        };
        removeIfOwn(at, file.madeAs, madeThere(file.newFile));
        removeIfOwn(at, file.probeMadeAs, madeThere(file.probe));
        if (!file.probeMadeAs.isEmpty() && !file.probe.isEmpty())
            removeIfOwn(at, place.name() + ProbeSuffix, madeThere(file.probe));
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
