// The About box: the product description scrolling by, the version history
// and "확인". Shown modally, centred over its owner, with the owner's caption.
#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QListWidget;
class QScrollArea;
class QTimer;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *owner);

    // The version history, newest first: two blanks, the release date as
    // year, month and day each followed by ". ", then "Ovo Image Editor ver "
    // and the version number.
    static QStringList VersionHistory();
    static QString HistoryLine(const QDate &date, const QString &version);

    QListWidget *lstVersionHistory = nullptr;
    QScrollArea *pnlDescription = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTimer *scrollTimer_ = nullptr;
};
