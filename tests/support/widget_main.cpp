#include <QApplication>
#include <gtest/gtest.h>

#include "forms/look.h"

int main(int argc, char** argv)
{
    forms::prepareEnvironment();
    QApplication app(argc, argv);
    forms::applyLook(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
