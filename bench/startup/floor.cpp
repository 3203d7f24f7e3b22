// What the disk itself needs for a save: the yardstick a save is timed against
// (bench/startup/run.sh). Replaces two files of a folder durably with given bytes, as a save
// does and with nothing else: both new files written to temporary files beside them and
// synced, both renamed over the old ones, the folder synced. Timed from outside as the
// difference of "replace" and "read", which reads the same new bytes into memory and ends.
// Usage: dremlin_floor replace|read FOLDER NAME SOURCE [NAME SOURCE...]
//   (each file FOLDER/NAME gets the bytes of SOURCE)
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool readWhole(const char* path, std::string& bytes)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return false;
    bytes.resize(std::size_t(info.st_size));
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += std::size_t(n);
    }
    ::close(fd);
    return have == bytes.size();
}

bool writeWhole(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

int failed(const char* what, const std::string& name)
{
    std::fprintf(stderr, "dremlin_floor: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc % 2 != 1 || (std::strcmp(argv[1], "replace") != 0 && std::strcmp(argv[1], "read") != 0)) {
        std::fprintf(stderr, "usage: %s replace|read FOLDER NAME SOURCE [NAME SOURCE...]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[2];
    struct File {
        std::string target;
        std::string temporary;
        std::string bytes;
        int fd = -1;
    };
    std::vector<File> files;
    for (int i = 3; i < argc; i += 2) {
        File& file = files.emplace_back();
        file.target = folder + "/" + argv[i];
        file.temporary = file.target + ".floor-new";
        if (!readWhole(argv[i + 1], file.bytes))
            return failed("cannot read", argv[i + 1]);
    }
    if (std::strcmp(argv[1], "read") == 0)
        return 0;

    for (File& file : files) {
        file.fd = ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file.fd < 0 || !writeWhole(file.fd, file.bytes))
            return failed("cannot write", file.temporary);
    }
    for (File& file : files) {
        if (::fsync(file.fd) != 0 || ::close(file.fd) != 0)
            return failed("cannot sync", file.temporary);
    }
    for (File& file : files) {
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0)
            return failed("cannot rename", file.temporary);
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0)
        return failed("cannot sync", folder);
    ::close(dir);
    return 0;
}
