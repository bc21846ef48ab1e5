// Draws the about window's picture and saves it as the 110 by 34 pixel
// colour baseline JPEG that dialogs.qrc compiles in:
//
//   QT_QPA_PLATFORM=offscreen ./scrubwell_make_about_logo src/dialogs/AboutLogo.jpg
//
// The target is built with the dialogs tests; its output is kept in the
// repository so the picture does not change with the fonts of a build host.

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kWidth = 110;
constexpr int kHeight = 34;

void DrawBackground(QPainter& painter) {
    QLinearGradient water(0, 0, 0, kHeight);
    water.setColorAt(0.0, QColor(24, 92, 160));
    water.setColorAt(1.0, QColor(8, 40, 86));
    painter.fillRect(0, 0, kWidth, kHeight, water);
    // A wave along the bottom: the "well".
    QPainterPath wave;
    wave.moveTo(0, 28);
    for (int x = 0; x <= kWidth; x += 11) wave.quadTo(x + 5.5, (x / 11) % 2 ? 24 : 32, x + 11, 28);
    wave.lineTo(kWidth, kHeight);
    wave.lineTo(0, kHeight);
    wave.closeSubpath();
    painter.fillPath(wave, QColor(64, 170, 220));
}

void DrawBubbles(QPainter& painter) {
    painter.setPen(QPen(QColor(200, 236, 255), 1));
    painter.setBrush(Qt::NoBrush);
    const int bubbles[][3] = {{104, 7, 2}, {106, 14, 1}, {102, 19, 1}, {5, 7, 2}, {4, 15, 1}};
    for (const auto& bubble : bubbles) painter.drawEllipse(QPoint(bubble[0], bubble[1]), bubble[2], bubble[2]);
}

void DrawName(QPainter& painter) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    const QRect box(0, 2, kWidth, 24);
    painter.setPen(QColor(4, 20, 44));
    painter.drawText(box.translated(1, 1), Qt::AlignCenter, QStringLiteral("Scrubwell"));
    painter.setPen(QColor(250, 250, 240));
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("Scrubwell"));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.jpg\n", argv[0]);
        return 2;
    }
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        DrawBackground(painter);
        DrawBubbles(painter);
        DrawName(painter);
    }
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "jpeg");
    writer.setQuality(92);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(picture)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
