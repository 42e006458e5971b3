#pragma once
// The progress panel of the speaker-notes box: an animated logo, the count of
// notes written out of the slides chosen, and a stop button (also Escape).
#include "panels/widgets/kyexfreedragwidget.h"

#include <QMovie>

class KLiteButton;
class KLiteLabel;

class KNotesLoadingWidget : public KYexFreeDragWidget
{
    Q_OBJECT
public:
    explicit KNotesLoadingWidget(QWidget *parent);

    void setProgress(int done, int total);
    void setDone(int done);
    QString titleText() const;
    QString movieFile() const { return m_movie.fileName(); }
    KLiteButton *stopButton() const { return m_stopButton; }

signals:
    void sigStopBtnClicked();

public slots:
    void onThemeChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setMovieFile();

    QString m_progressFormat;
    KLiteLabel *m_titleLabel = nullptr;
    QMovie m_movie;
    int m_total = -1;
    int m_done = -1;
    KLiteButton *m_stopButton = nullptr;
};
