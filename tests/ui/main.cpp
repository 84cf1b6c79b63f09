#include "tests/ui/ui_test.h"

#include <QApplication>

namespace tormel::uitest {

std::map<std::string, Factory> &registry()
{
    static std::map<std::string, Factory> tests;
    return tests;
}

} // namespace tormel::uitest

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::string only = argc > 1 ? argv[1] : "";
    int failures = 0;
    for (const auto &[name, factory] : tormel::uitest::registry()) {
        if (!only.empty() && name != only)
            continue;
        auto test = factory();
        // The class name is ours; further arguments go to Qt Test (e.g. a single function).
        QStringList arguments{QString::fromLocal8Bit(argv[0])};
        for (int i = 2; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        failures += QTest::qExec(test.get(), arguments);
    }
    return failures == 0 ? 0 : 1;
}
