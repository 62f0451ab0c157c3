/*
 * Paints a fixed-width list of wizard steps on a dark vertical gradient. SetSteps and
 * SetCurrentStep store their input and schedule a repaint. paintEvent then lays out the steps from
 * the top down, each as a marker and caption with a word-wrapped comment below.
 */
#include "wizard/UWizardStepPanel.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr int kMargin = 12;
constexpr int kStepGap = 14;
} // namespace

TWizardStepPanel::TWizardStepPanel(QWidget* parent) : QWidget(parent) {
    // Equal minimum and maximum fix the width, so textWidth in paintEvent is 137 - 2*12 - 14 = 99
    // pixels.
    setMinimumWidth(137);
    setMaximumWidth(137);
}

void TWizardStepPanel::SetSteps(const TSteps& steps) {
    FSteps = steps;
    update();
}

void TWizardStepPanel::SetCurrentStep(int index) {
    FCurrent = index;
    update();
}

QSize TWizardStepPanel::sizeHint() const {
    return {137, 300};
}

void TWizardStepPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    background.setColorAt(1, QColor(0x10, 0x22, 0x3a));
    painter.fillRect(rect(), background);

    int y = kMargin;
    // The extra 14 pixels hold the 8-pixel marker at kMargin plus 6 pixels of space before the
    // text.
    const int textWidth = width() - 2 * kMargin - 14;
    for (int i = 0; i < FSteps.size(); ++i) {
        QFont captionFont = font();
        // With FCurrent at -1, no step is bold, filled or white.
        captionFont.setBold(i == FCurrent);
        QFont commentFont = font();
        commentFont.setPointSizeF(font().pointSizeF() * 0.85);
        const QFontMetrics captionMetrics(captionFont);
        const QFontMetrics commentMetrics(commentFont);
        const QRect captionRect(kMargin + 14, y, textWidth, captionMetrics.height());
        // The comment's height is measured with word wrap in a tall box, so the next step starts
        // below every wrapped line.
        const QRect commentRect(
            kMargin + 14, captionRect.bottom() + 1, textWidth,
            commentMetrics.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, FSteps[i].second)
                .height());
        // A marker before each step: filled for the current step, hollow for the others.
        painter.setPen(QColor(Qt::white));
        painter.setBrush(i == FCurrent ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        // Centres the 8-pixel marker on the caption line: half the caption height, minus half the
        // marker.
        const int markerY = captionRect.top() + captionMetrics.height() / 2 - 4;
        painter.drawEllipse(QRect(kMargin, markerY, 8, 8));
        painter.setFont(captionFont);
        painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter, FSteps[i].first);
        painter.setFont(commentFont);
        painter.setPen(i == FCurrent ? QColor(Qt::white) : QColor(0xc8, 0xd4, 0xe3));
        painter.drawText(commentRect, Qt::TextWordWrap, FSteps[i].second);
        y = commentRect.bottom() + kStepGap;
    }
}
