#pragma once

// Every box and file chooser the window puts in front of the user goes through this interface,
// so that tests can answer them (and see what was shown) without a modal dialog blocking.

#include <QString>
#include <QStringList>

class QWidget;

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // An error box with the critical icon: the first text is the main text, the second (when
    // given) the informative text.
    virtual void errorBox(QWidget* parent, const QStringList& texts) = 0;
    // A box with the information icon, one line of text per entry.
    virtual void informationBox(QWidget* parent, const QString& title,
                                const QStringList& lines) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& question) = 0;
    // File and directory choosers; an empty name when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& filter) = 0;
    virtual QString directory(QWidget* parent, const QString& caption) = 0;
};

// The real, modal dialogs of the toolkit.
class ModalUserDialogs : public UserDialogs {
public:
    void errorBox(QWidget* parent, const QStringList& texts) override;
    void informationBox(QWidget* parent, const QString& title, const QStringList& lines) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& question) override;
    QString openFileName(QWidget* parent, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& filter) override;
    QString directory(QWidget* parent, const QString& caption) override;
};
