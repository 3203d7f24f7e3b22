#pragma once

// Files compared byte for byte with a stored golden copy under tests/pages/<dir>/golden/.
// DREMLIN_UPDATE_GOLDEN=1 rewrites the copies from what the test produced: review the diff.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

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

} // namespace golden
