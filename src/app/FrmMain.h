// The main window of the editor (TMainForm).
//
// For now a shell: the final caption, opened maximised, and two commands that
// hand a sample picture to the plug-ins (paint board, print layout) through
// PluginLoader. The document, view and the other commands grow on top of it.
#pragma once

#include "app/uPlugins.h"
#include "imaging/bitmap/Bitmap.h"

#include <QMainWindow>

class QAction;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);

    // The caption of the main window, also the application's title.
    static QString MainCaption(); // "오보 이미지 에디터 ver 2.x"

    imaging::Bitmap WorkImage;

    QAction *actHighClassPaintImage = nullptr;
    QAction *actResultFuncPrint = nullptr;
    QAction *actFileQuit = nullptr;

public slots:
    void actHighClassPaintImageExecute();
    void actResultFuncPrintExecute();

private:
    void CreateActions();
    ovo::PluginLoader plugins_;
};
