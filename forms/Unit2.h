#pragma once
// The about box: the icon, name, version, a notice, a warning about the memory file's size
// and a link to the program's own help, Readme.txt. Created when first asked for; each showing is modal,
// and closing only hides it.
#include <QDialog>

#include <memory>

namespace Ui {
class TfrmAbout;
}

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

    // Shows the box application-modal and returns 2 (cancel) once it is closed. The first
    // showing centres it over mainWindow; every later one keeps the place it was hidden at.
    int ShowModal(QWidget *mainWindow);

    // Handlers.
    void Label4MouseEnter();
    void Button1Click();
    void Label4MouseLeave();
    void Label4MouseDown();

    // Every way of closing ends the showing as a cancel.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showIcon();
    void applyFonts();
    void applyColours();
    void bindEvents();
    void placeOver(const QWidget *mainWindow);

    std::unique_ptr<Ui::TfrmAbout> ui;
    bool placed_ = false;
};

// Set while the box exists.
extern TfrmAbout *frmAbout;
