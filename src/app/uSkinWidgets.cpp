/*
 * Paints the skin's widgets from SVG resources. OvoIcon and OvoPicture render
 * ":/ovo/icons/<name>.svg" into pixmaps at the device pixel ratio and keep them in QPixmapCache
 * under a key built from every input, and the widgets call them on each paint. TImageButton
 * mirrors a bound QAction's enabled state and tips and triggers it on click, while TPictureTab and
 * THoverLabel track the mouse entering and leaving. TSideChannel animates its content's fixed
 * width through the slideWidth property and signals when a slide ends; TGauge paints a bar, and
 * TPaintBox hands its painter to its owner.
 */
#include "app/uSkinWidgets.h"

#include <QAction>
#include <QEnterEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPropertyAnimation>
#include <QSvgRenderer>

namespace ovo {

QPixmap OvoIcon(const QString &name, int size, const QColor &color, qreal dpr) {
    // The key holds every input, so a change of colour or ratio renders anew instead of reusing
    // another pixmap; the colour enters as its ARGB value.
    const QString key = QStringLiteral("ovo-icon:%1:%2:%3:%4").arg(name).arg(size).arg(color.rgba()).arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // A miss parses the SVG again. An unknown name gives an invalid renderer and a null pixmap,
    // which is not cached, so each later call tries again.
    QSvgRenderer renderer(QStringLiteral(":/ovo/icons/%1.svg").arg(name));
    if (!renderer.isValid())
        return {};
    // Physical pixels: 16 at a ratio of 1.5 gives 24; qMax keeps at least one pixel for a zero
    // size.
    const int pixels = qMax(1, qRound(size * dpr));
    pixmap = QPixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // SourceIn keeps the drawing's alpha and replaces its colour, so any SVG comes out as a
    // silhouette in `color`.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    // Set after painting, so callers see a pixmap of `size` logical pixels.
    pixmap.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap OvoPicture(const QString &name, QSize size, qreal dpr) {
    const QString key =
        QStringLiteral("ovo-picture:%1:%2x%3:%4").arg(name).arg(size.width()).arg(size.height()).arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QSvgRenderer renderer(QStringLiteral(":/ovo/icons/%1.svg").arg(name));
    // An empty size returns before allocating; as in OvoIcon, failures are not cached.
    if (!renderer.isValid() || size.isEmpty())
        return {};
    // No recolouring here: the drawing keeps its own colours, stretched to the whole size.
    pixmap = QPixmap(size * dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size * dpr)));
    painter.end();
    pixmap.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// ---------------------------------------------------------------- TImageButton

TImageButton::TImageButton(const QString &iconName, int iconSize, QWidget *parent)
    : QAbstractButton(parent), iconName_(iconName), iconSize_(iconSize) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void TImageButton::bindAction(QAction *action) {
    // Drops the connections from the old action to this button, so its changes stop reaching
    // syncFromAction; action_ is a QPointer and reads null once its action is destroyed.
    if (action_)
        disconnect(action_, nullptr, this, nullptr);
    action_ = action;
    if (!action)
        return;
    // The lambda rechecks action_ and its enabled state at click time before triggering.
    connect(this, &QAbstractButton::clicked, action, [this] {
        if (action_ && action_->isEnabled())
            action_->trigger();
    });
    connect(action, &QAction::changed, this, &TImageButton::syncFromAction);
    // Takes the action's state at once, not only on its next change.
    syncFromAction();
}

void TImageButton::syncFromAction() {
    if (!action_)
        return;
    setEnabled(action_->isEnabled());
    setStatusTip(action_->statusTip());
    // The tool tip prefers the status tip and falls back to the action's text when that is empty.
    setToolTip(action_->statusTip().isEmpty() ? action_->text() : action_->statusTip());
    update();
}

void TImageButton::setColors(QColor icon, QColor disabled, QColor hover, QColor pressed) {
    icon_ = icon;
    disabled_ = disabled;
    hover_ = hover;
    pressed_ = pressed;
    update();
}

void TImageButton::setCaption(const QString &caption) {
    caption_ = caption;
    // The caption changes sizeHint, so the layout has to be told.
    updateGeometry();
    update();
}

QSize TImageButton::sizeHint() const {
    // Five pixels on each side of the icon; a caption adds its width plus 8 pixels to its right.
    // Example: icon 18 and a caption 40 pixels wide give 28 + 40 + 8 = 76 by 28.
    const int side = iconSize_ + 10;
    if (caption_.isEmpty())
        return {side, side};
    return {side + fontMetrics().horizontalAdvance(caption_) + 8, side};
}

void TImageButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The plate shows only while enabled: pressed colour while held, hover colour otherwise.
    if (isEnabled() && (hovered_ || isDown())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? pressed_ : hover_);
        // The half-pixel inset keeps the antialiased edge inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    const QColor color = isEnabled() ? icon_ : disabled_;
    // Looked up on each paint at the widget's current ratio, so a change of screen gets a matching
    // pixmap.
    const QPixmap icon = OvoIcon(iconName_, iconSize_, color, devicePixelRatioF());
    const int y = (height() - iconSize_) / 2;
    // Centred when alone; with a caption it sits 5 pixels from the left, as sizeHint counts.
    const int x = caption_.isEmpty() ? (width() - iconSize_) / 2 : 5;
    painter.drawPixmap(x, y, icon);
    if (!caption_.isEmpty()) {
        painter.setPen(color);
        painter.drawText(QRect(x + iconSize_ + 5, 0, width() - x - iconSize_ - 5, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, caption_);
    }
}

void TImageButton::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    update();
    emit mouseEntered();
    QAbstractButton::enterEvent(event);
}

void TImageButton::leaveEvent(QEvent *event) {
    hovered_ = false;
    update();
    emit mouseLeft();
    QAbstractButton::leaveEvent(event);
}

// ---------------------------------------------------------------- TPictureTab

TPictureTab::TPictureTab(const QString &iconName, const QString &caption, bool pressedForm, QWidget *parent)
    : QAbstractButton(parent), iconName_(iconName), pressedForm_(pressedForm) {
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Fixed at the 124 by 34 of sizeHint; the tab drawing is stretched to this size.
    setFixedSize(sizeHint());
}

void TPictureTab::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = devicePixelRatioF();
    painter.drawPixmap(
        0, 0,
        OvoPicture(pressedForm_ ? QStringLiteral("tab-pressed") : QStringLiteral("tab-normal"), size(), dpr));
    // White on the pressed form, which ignores hover; the normal form darkens under the mouse.
    const QColor ink =
        pressedForm_ ? QColor(Qt::white) : (hovered_ ? QColor(0x2c, 0x44, 0x68) : QColor(0x4a, 0x52, 0x60));
    const int iconSize = 18;
    QFont font = this->font();
    font.setBold(pressedForm_);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // Icon, a 6-pixel gap and the text are centred as one block; the font is measured after
    // setBold, so the bold pressed caption stays centred.
    const int total = iconSize + 6 + textWidth;
    const int x = (width() - total) / 2;
    // The +1 lowers the icon by a pixel, like the text rectangle's top of 1.
    painter.drawPixmap(x, (height() - iconSize) / 2 + 1, OvoIcon(iconName_, iconSize, ink, dpr));
    painter.setPen(ink);
    painter.drawText(QRect(x + iconSize + 6, 1, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

void TPictureTab::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TPictureTab::leaveEvent(QEvent *event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---------------------------------------------------------------- THoverLabel

THoverLabel::THoverLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    // Through setTextColor, so the palette and not only color_ starts white.
    setTextColor(Qt::white);
}

void THoverLabel::setTextColor(const QColor &color) {
    color_ = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, color);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, color);
    // Disabled text uses this fixed grey whatever colour was chosen.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8d, 0x9b, 0xb0));
    setPalette(pal);
}

void THoverLabel::enterEvent(QEnterEvent *event) {
    emit mouseEntered();
    QLabel::enterEvent(event);
}

void THoverLabel::leaveEvent(QEvent *event) {
    emit mouseLeft();
    QLabel::leaveEvent(event);
}

void THoverLabel::mouseReleaseEvent(QMouseEvent *event) {
    // Clicked only when the left button is released inside the label, so dragging off before
    // release gives no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- TSideChannel

class TSideChannel::Handle : public QWidget {
public:
    Handle(const QString &caption, TSideChannel *channel)
        : QWidget(channel), caption_(caption), channel_(channel) {
        setFixedWidth(22);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setToolTip(caption);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), 0);
        // WA_Hover, set in the constructor, repaints the strip on enter and leave, so underMouse
        // selects the lighter gradient.
        const bool hot = underMouse();
        gradient.setColorAt(0, hot ? QColor(0x4a, 0x6b, 0x98) : QColor(0x3a, 0x55, 0x7c));
        gradient.setColorAt(1, hot ? QColor(0x3a, 0x58, 0x84) : QColor(0x2c, 0x44, 0x68));
        painter.fillRect(rect(), gradient);
        const qreal dpr = devicePixelRatioF();
        const QString chevron =
            channel_->isOut() ? QStringLiteral("chevron-left") : QStringLiteral("chevron-right");
        painter.drawPixmap((width() - 14) / 2, 8, OvoIcon(chevron, 14, Qt::white, dpr));
        // The caption written downwards, one character under the other.
        painter.setPen(Qt::white);
        QFont font = this->font();
        font.setBold(true);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        // The caption starts below the 14-pixel chevron drawn at 8; a space advances half a line
        // instead of drawing.
        int y = 34;
        for (const QChar ch : caption_) {
            if (ch.isSpace()) {
                y += metrics.height() / 2;
                continue;
            }
            painter.drawText(QRect(0, y, width(), metrics.height()), Qt::AlignHCenter, QString(ch));
            y += metrics.height();
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        // Any left release toggles, without checking that the mouse is still over the strip.
        if (event->button() == Qt::LeftButton)
            channel_->toggle();
    }

private:
    QString caption_;
    TSideChannel *channel_;
};

TSideChannel::TSideChannel(const QString &caption, QWidget *content, int contentWidth, QWidget *parent)
    : QWidget(parent), content_(content), handle_(new Handle(caption, this)),
      animation_(new QPropertyAnimation(this, "slideWidth", this)), contentWidth_(contentWidth) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content->setParent(this);
    // Fixed at full width at once, matching out_ starting true.
    content->setFixedWidth(contentWidth);
    layout->addWidget(content);
    layout->addWidget(handle_);
    animation_->setDuration(160);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // The signals come when the animation ends, so pushed and popped mean the width is final; the
    // handle repaints to flip its chevron.
    connect(animation_, &QPropertyAnimation::finished, this, [this] {
        handle_->update();
        if (out_)
            emit popped();
        else
            emit pushed();
    });
}

int TSideChannel::slideWidth() const {
    // setFixedWidth sets minimum and maximum alike, so the maximum reads back the width set last.
    return content_->maximumWidth();
}

void TSideChannel::setSlideWidth(int width) {
    // Clamped to 0 ... contentWidth_.
    content_->setFixedWidth(qBound(0, width, contentWidth_));
}

void TSideChannel::slideOut(bool animate) {
    // out_ is set before the slide starts, so a second call during a slide-out does nothing and
    // signals nothing.
    if (out_)
        return;
    out_ = true;
    // Stopping and restarting from the current width lets a slide reverse midway without a jump.
    animation_->stop();
    if (animate) {
        animation_->setStartValue(slideWidth());
        animation_->setEndValue(contentWidth_);
        animation_->start();
    } else {
        // Without animation the signal comes here at once rather than from finished.
        setSlideWidth(contentWidth_);
        handle_->update();
        emit popped();
    }
}

void TSideChannel::slideIn(bool animate) {
    if (!out_)
        return;
    out_ = false;
    animation_->stop();
    if (animate) {
        animation_->setStartValue(slideWidth());
        animation_->setEndValue(0);
        animation_->start();
    } else {
        setSlideWidth(0);
        handle_->update();
        emit pushed();
    }
}

// ---------------------------------------------------------------- TGauge

TGauge::TGauge(QWidget *parent) : QWidget(parent) {}

void TGauge::setProgress(int percent) {
    // Clamped, so 150 shows 100; an unchanged value skips the repaint.
    percent = qBound(0, percent, 100);
    if (percent == progress_)
        return;
    progress_ = percent;
    update();
}

void TGauge::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), BackColor);
    // Integer fill: 50 % of 201 pixels is 100.
    painter.fillRect(QRect(0, 0, width() * progress_ / 100, height()), ForeColor);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(progress_));
}

// ---------------------------------------------------------------- TPaintBox

void TPaintBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The painter exists only during this call, so handlers must paint while the signal is
    // delivered directly.
    emit paint(painter);
}

} // namespace ovo
