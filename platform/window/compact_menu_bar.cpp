/*
 * Wraps the current style in a proxy that answers the menu bar's size questions with smaller
 * numbers and passes other questions on unchanged.
 */
#include "platform/window/compact_menu_bar.h"

#include <QMenuBar>
#include <QProxyStyle>

#include <algorithm>

namespace tormel {

namespace {

// Room on each side of an item's text: enough for the highlight of the open menu.
constexpr int itemPadding = 3;

class TightMenuBarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_MenuBarItemSpacing || metric == PM_MenuBarHMargin)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // The style's own width is an upper bound, not replaced outright: contents 40 pixels wide give
    // at most 40 + 2 * 3 = 46, and a style that already asks for less keeps its width. The height
    // is untouched.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type == CT_MenuBarItem)
            size.setWidth(std::min(size.width(), contents.width() + 2 * itemPadding));
        return size;
    }
};

} // namespace

void layOutTightly(QMenuBar *bar)
{
    auto *style = new TightMenuBarStyle;
    // QWidget::setStyle does not take ownership, so the bar is made the parent and the style is
    // deleted with it.
    style->setParent(bar);
    bar->setStyle(style);
}

} // namespace tormel
