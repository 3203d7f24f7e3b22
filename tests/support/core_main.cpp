/*
 * Runs the linked GoogleTest cases under a QCoreApplication, so they need no widget support.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>
#include "support/core/coresupport.h"

#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testsupport::useStateHomeOf(::geteuid());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
