#include "forms/Unit2.h"
#include "ui_Unit2.h"

#include "platform/box_font.h"
#include "platform/document_opener.h"
#include "platform/readable_colours.h"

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
    applyFonts();
    applyColours();
    bindEvents();
}

TfrmAbout::~TfrmAbout()
{
    if (frmAbout == this)
        frmAbout = nullptr;
}

void TfrmAbout::applyFonts()
{
    setFont(screenFace("ＭＳ Ｐゴシック", 12));
    ui->Label1->setFont(screenFace("ＭＳ Ｐ明朝", 21, true));
    // The labels take the size of their text.
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5})
        label->adjustSize();
}

void TfrmAbout::applyColours()
{
    setTextColour(ui->Label5, Qt::red);
    // Pure blue is unreadable on a dark theme, which has a link colour of its own.
    setTextColour(ui->Label4, tormel::isDarkPalette(palette()) ? palette().color(QPalette::Link) : QColor(Qt::blue));
}

void TfrmAbout::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void TfrmAbout::bindEvents()
{
    ui->Label4->installEventFilter(this);
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmAbout::Button1Click);
}

int TfrmAbout::ShowModal(QWidget *mainWindow)
{
    if (!placed_) {
        placeOver(mainWindow);
        placed_ = true;
    }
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
    tormel::openWebPage(TORMEL_HOMEPAGE_URL);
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
