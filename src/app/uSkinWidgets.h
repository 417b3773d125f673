// The small widgets the main window is built from: image buttons bound to
// actions, picture tabs, hover labels, the slide-out side channel, the
// progress gauge and a paint box. Their drawings are the project's own SVG
// icons (":/ovo/icons/<name>.svg"), recoloured as needed.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAction;
class QPropertyAnimation;

namespace ovo {

// The icon `name` drawn `size` pixels square in one colour (null pixmap for an
// unknown name). Drawn at the screen's device pixel ratio.
QPixmap OvoIcon(const QString &name, int size, const QColor &color, qreal devicePixelRatio = 1.0);
// A full-colour drawing of the resources at the given size.
QPixmap OvoPicture(const QString &name, QSize size, qreal devicePixelRatio = 1.0);

// A flat button showing an icon; bound to an action it runs the action when
// clicked and takes its enabled state and hint (status tip and tool tip).
class TImageButton : public QAbstractButton {
    Q_OBJECT
public:
    TImageButton(const QString &iconName, int iconSize, QWidget *parent = nullptr);

    void bindAction(QAction *action);
    QAction *boundAction() const { return action_; }

    // Colours of the icon, enabled and disabled, and of the hover plate.
    void setColors(QColor icon, QColor disabled, QColor hover, QColor pressed);
    // Text drawn right of the icon (empty: icon only).
    void setCaption(const QString &caption);
    const QString &caption() const { return caption_; }

    QSize sizeHint() const override;

signals:
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void syncFromAction();

    QString iconName_;
    int iconSize_;
    QString caption_;
    QPointer<QAction> action_;
    QColor icon_{0x33, 0x3d, 0x4d}, disabled_{0xa8, 0xae, 0xb8}, hover_{0xe3, 0xea, 0xf5},
        pressed_{0xc9, 0xd6, 0xea};
    bool hovered_ = false;
};

// A picture tab of the page bar: the tab drawing with an icon and a caption,
// in its normal or its pressed form.
class TPictureTab : public QAbstractButton {
    Q_OBJECT
public:
    TPictureTab(const QString &iconName, const QString &caption, bool pressedForm, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {124, 34}; }
    int tag = 0;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QString iconName_;
    bool pressedForm_;
    bool hovered_ = false;
};

// A label that reports the mouse entering, leaving and clicking it.
class THoverLabel : public QLabel {
    Q_OBJECT
public:
    explicit THoverLabel(const QString &text, QWidget *parent = nullptr);
    void setTextColor(const QColor &color);
    QColor textColor() const { return color_; }
    int tag = 0;

signals:
    void mouseEntered();
    void mouseLeft();
    void clicked();

protected:
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QColor color_;
};

// The slide-out side channel: a handle strip with its caption written
// downwards and, beside it, the content that slides out and in.
class TSideChannel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int slideWidth READ slideWidth WRITE setSlideWidth)
public:
    TSideChannel(const QString &caption, QWidget *content, int contentWidth, QWidget *parent = nullptr);
    bool isOut() const { return out_; }
    // The width the content shows now (0 ... its full width).
    int slideWidth() const;
    void setSlideWidth(int width);

public slots:
    // Slides the content out (shown) or in (hidden); animate = false jumps.
    void slideOut(bool animate = true);
    void slideIn(bool animate = true);
    void toggle() { out_ ? slideIn() : slideOut(); }

signals:
    void pushed(); // slid in
    void popped(); // slid out

private:
    class Handle;
    QWidget *content_;
    Handle *handle_;
    QPropertyAnimation *animation_;
    int contentWidth_;
    bool out_ = true;
};

// A flat progress gauge, 0 ... 100.
class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget *parent = nullptr);
    int Progress() const { return progress_; }
    void setProgress(int percent);
    QColor BackColor{0x97, 0x97, 0x97};
    QColor ForeColor{0x31, 0x80, 0xE2};

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int progress_ = 0;
};

// A paint box: its owner paints it through the paint signal.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
signals:
    void paint(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace ovo
