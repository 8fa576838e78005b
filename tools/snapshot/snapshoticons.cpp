// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-snapshot icons OUT.png: every symbol of the kit at the sizes the panes use,
// in the secondary text colour and in the accent colour.
#include "snapshotcommand.h"
#include "snapshotsupport.h"

#include "ui/kit/colors.h"
#include "ui/kit/icons.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

// Draws a contact sheet of symbols and saves it as a PNG. The widget fixes its size from the
// numbers of symbols and sizes, and paintEvent() walks the same grid: a column per symbol, a row
// per size, and the whole block of rows once per colour.
class IconSheet final : public QWidget
{
public:
    static constexpr int sizes[] = {10, 12, 14, 20, 40};
    static constexpr int cell = 48;

    IconSheet()
    {
        const int columns = int(Icons::allSymbols().size());
        // The 2 stands for the two colours paintEvent() goes through and the 16 for its margin of
        // 8 on both sides: five sizes give 5 * 48 * 2 + 16 = 496 pixels of height. With a third
        // colour the factor must grow too, or the last rows are cut off.
        setFixedSize(columns * cell + 16, int(std::size(sizes)) * cell * 2 + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Colors::textBackground(palette()));
        int y = 8;
        for (const QColor& color : {Colors::secondaryText(palette()), Colors::accent(palette())}) {
            for (const int size : sizes) {
                int x = 8;
                for (const Icons::Symbol symbol : Icons::allSymbols()) {
                    Icons::paint(&painter, QRectF(x + (cell - size) / 2.0, y + (cell - size) / 2.0, size, size),
                                 symbol, color);
                    x += cell;
                }
                y += cell;
            }
        }
    }
};

} // namespace

int snapshotIcons(const QStringList& arguments)
{
    const auto options = Snapshot::parse(arguments);
    if (!options || options->positional.size() != 1) {
        Snapshot::fail(QStringLiteral("usage: icons OUT.png [--dark] [--scale N]"));
        return 2;
    }
    Snapshot::applyAppearance(options->dark);
    IconSheet sheet;
    return Snapshot::save(&sheet, options->positional.constFirst()) ? 0 : 1;
}
