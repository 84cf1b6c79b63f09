#pragma once
// Each widget test class registers itself; main() runs the one named on the command line
// (or all of them) inside a single QApplication.
#include <QObject>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tormel::uitest {

using Factory = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, Factory> &registry();

struct Registration {
    Registration(const char *name, Factory factory) { registry().emplace(name, std::move(factory)); }
};

} // namespace tormel::uitest

#define TORMEL_UI_TEST(Class) \
    static const tormel::uitest::Registration registration##Class(#Class, [] { return std::make_unique<Class>(); });
