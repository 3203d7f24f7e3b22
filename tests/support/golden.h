#pragma once

// Files compared byte for byte with a stored golden copy under tests/pages/<dir>/golden/.
// DREMLIN_UPDATE_GOLDEN=1 rewrites the copies from what the test produced: review the diff.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace golden {

inline QString path(const char* dir, const char* name)
{
    return QStringLiteral(DREMLIN_SOURCE_DIR "/tests/pages/") + QLatin1String(dir) + QStringLiteral("/golden/")
           + QLatin1String(name);
}

inline QByteArray read(const char* dir, const char* name)
{
    QFile file(path(dir, name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

inline void expectEqual(const QByteArray& actual, const char* dir, const char* name)
{
    if (qEnvironmentVariableIsSet("DREMLIN_UPDATE_GOLDEN")) {
        QFile file(path(dir, name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        file.write(actual);
        return;
    }
    EXPECT_EQ(actual, read(dir, name)) << "golden file " << name;
}

// A golden copy of a page's save (var.ini or an LSP file) with some values changed, as the
// page writes them: var.ini takes the text as it is, the LSP file as a string literal.
inline QByteArray withValues(const char* dir, const char* name, const std::vector<std::pair<const char*, QString>>& values)
{
    QByteArray bytes = read(dir, name);
    const bool lspFile = QByteArray(name).endsWith(".lsp");
    for (const auto& [key, value] : values) {
        const QByteArray start = lspFile ? "(setq " + QByteArray(key) + " \"" : "\r\n" + QByteArray(key) + "=";
        const qsizetype from = bytes.indexOf(start);
        EXPECT_GE(from, 0) << key << " in " << name;
        const qsizetype to = bytes.indexOf(lspFile ? "\")" : "\r\n", from + start.size());
        bytes.replace(from + start.size(), to - from - start.size(),
                      lspFile ? QByteArray(value.toLatin1()).replace("\\", "\\\\") : value.toLatin1());
    }
    return bytes;
}

} // namespace golden
