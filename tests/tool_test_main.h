#pragma once
// The main of a test that drives outside tools: when one is missing, the test reports itself
// skipped (exit code 77, its SKIP_RETURN_CODE) with the reason, instead of failing.

#include <QCoreApplication>
#include <QString>
#include <QtTest>

#include <cstdio>

template <typename Test> int RunUnlessToolMissing(int argc, char** argv, QString (*missingTool)()) {
    QCoreApplication app(argc, argv);
    const QString missing = missingTool();
    if (!missing.isEmpty()) {
        std::printf("SKIP: %s\n", qPrintable(missing));
        return 77;
    }
    Test test;
    return QTest::qExec(&test, argc, argv);
}
