#include "forms/Unit2.h"
#include "ui_Unit2.h"

#include "platform/fonts/box_font.h"
#include "platform/desktop/document_opener.h"
#include "platform/window/link_label.h"
#include "platform/window/program_icon.h"
#include "platform/desktop/readable_colours.h"

#include <QKeyEvent>

#include <algorithm>

TfrmAbout *frmAbout = nullptr;

namespace {

constexpr int mrCancel = 2;

QFont screenFace(const char *name, int pixelHeight, bool bold = false)
{
    QFont font(tormel::realFaceFor(name));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void setUnderline(QWidget *label, bool underline)
{
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TfrmAbout>())
{
    frmAbout = this;
    ui->setupUi(this);
    ui->Label2->setText(QStringLiteral("Ver. " TORMEL_SHOWN_VERSION));
    showIcon();
    applyFonts();
    applyColours();
    bindEvents();
}

TfrmAbout::~TfrmAbout()
{
    if (frmAbout == this)
        frmAbout = nullptr;
}

// The icon at the screen's own pixel ratio: a picture drawn for 1x and blown up is blurred.
void TfrmAbout::showIcon()
{
    ui->Image1->setPixmap(tormel::programIconPixmap(32, devicePixelRatioF()));
}

void TfrmAbout::applyFonts()
{
    setFont(screenFace("ＭＳ Ｐゴシック", 12));
    ui->Label1->setFont(screenFace("ＭＳ Ｐ明朝", 21, true));
    // The labels take the size of their text.
    for (QLabel *label : std::initializer_list<QLabel *>{ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5})
        label->adjustSize();
}

// Red and blue where they read well; where they do not (pure red on a light grey, either on
// a dark theme, whose link colour is taken instead of blue), the nearest shade that does.
void TfrmAbout::applyColours()
{
    const QColor background = palette().color(QPalette::Window);
    const QColor link = tormel::isDarkPalette(palette()) ? palette().color(QPalette::Link) : QColor(Qt::blue);
    setTextColour(ui->Label5, tormel::readableOn(Qt::red, background));
    setTextColour(ui->Label4, tormel::readableOn(link, background));
}

void TfrmAbout::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// The screen, and so its pixel ratio, may have changed since the last showing.
void TfrmAbout::showEvent(QShowEvent *event)
{
    showIcon();
    QDialog::showEvent(event);
}

void TfrmAbout::bindEvents()
{
    ui->Label4->installEventFilter(this);
    // Enter or Space on the focused link, or a screen reader's press, is a press like the mouse's.
    connect(ui->Label4, &tormel::LinkLabel::activated, this, &TfrmAbout::Label4MouseDown);
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmAbout::Button1Click);
}

int TfrmAbout::ShowModal(QWidget *mainWindow)
{
    if (!placed_) {
        placeOver(mainWindow);
        placed_ = true;
    }
    // The OK button has the focus whenever the box opens; Tab goes on to the link.
    ui->Button1->setFocus();
    return exec();
}

void TfrmAbout::placeOver(const QWidget *mainWindow)
{
    const QRect main = mainWindow->frameGeometry();
    // Not yet shown, the box has no frame of its own; it gets the same title bar and border
    // as the main window.
    const QSize outer = size() + (main.size() - mainWindow->size());
    move(std::max(0, main.left() + (main.width() - outer.width()) / 2),
         std::max(0, main.top() + (main.height() - outer.height()) / 2));
}

void TfrmAbout::Label4MouseEnter()
{
    setUnderline(ui->Label4, true);
    ui->Label4->setCursor(Qt::PointingHandCursor);
}

void TfrmAbout::Button1Click()
{
    close();
}

void TfrmAbout::Label4MouseLeave()
{
    setUnderline(ui->Label4, false);
}

void TfrmAbout::Label4MouseDown()
{
    tormel::openProgramDocument("Readme.txt");
}

void TfrmAbout::reject()
{
    done(mrCancel);
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Label4) {
        switch (event->type()) {
        case QEvent::Enter:
            Label4MouseEnter();
            break;
        case QEvent::Leave:
            Label4MouseLeave();
            break;
        // The second press of a double click comes as the double-click event alone.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            Label4MouseDown();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button, so Esc does nothing.
    if (event->key() == Qt::Key_Escape)
        return;
    // The OK button's access key works without Alt too, as in a dialog whose focus is on a
    // button; Alt+O is the button's own shortcut.
    const auto modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (event->key() == Qt::Key_O && modifiers == Qt::NoModifier) {
        ui->Button1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
