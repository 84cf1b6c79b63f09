// The empty start-up's reference: the least a Qt Widgets program with two QScintilla boxes
// does, one above the other in a window, shown and idle.
// With --clipboard FILE it shows nothing and owns the clipboard instead, holding the file's
// text (UTF-8) until it is ended: the benchmark pastes a large input from it.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--clipboard")) {
        QFile file(arguments[2]);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        QApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
        return QApplication::exec();
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("reference"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QsciScintilla(&window));
    layout->addWidget(new QsciScintilla(&window));
    window.resize(300, 287);
    window.show();
    return QApplication::exec();
}
