#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records every Qt message while alive, so a test can compare the complete
// list: QTest::ignoreMessage cannot catch a message that should not be there.
// A message that is not a debug message of the default category is recorded
// with its level and category in front, so it shows up as a mismatch.
class MessageCapture {
public:
    MessageCapture() : previous(qInstallMessageHandler(&MessageCapture::handle))
    {
        current() = this;
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList messages;

private:
    static MessageCapture *&current()
    {
        static MessageCapture *instance = nullptr;
        return instance;
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const QString category = QString::fromLatin1(context.category ? context.category : "");
        if (type == QtDebugMsg && category == QLatin1String("default"))
            current()->messages << text;
        else
            current()->messages << QStringLiteral("[%1/%2] %3").arg(type).arg(category, text);
    }

    QtMessageHandler previous;
};
