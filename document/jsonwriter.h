#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <vector>

// Writes JSON into one buffer as it goes, to the byte what
// QJsonDocument::toJson(Indented) writes for the same values (sorted keys
// are the caller's), without building a tree first: norvex-calc's report of
// a thousand samples with their lines is tens of MB.
class JsonWriter
{
public:
    explicit JsonWriter(QByteArray &out) : out_(out) {}

    void beginArray();
    void beginObject();
    void end();         // of the innermost array or object; after the outermost, the newline
    void key(const char *name); // in an object, before its value
    void number(double v);   // an integral value as QJsonValue keeps it: as an integer; not finite: null
    void text(const QString &s);
    void boolean(bool b);
    void null();
    void value(const QJsonValue &v); // arrays and objects too

    // The text QJsonValue(v) takes in that JSON, appended to `out`.
    static void appendNumber(QByteArray &out, double v);

private:
    void element(); // a separator and indentation before the next element
    void open(char bracket);
    void appendString(const QString &s); // quoted and escaped

    QByteArray &out_;
    struct Open {
        char close;
        bool any; // an element written
    };
    std::vector<Open> open_;
    bool afterKey_ = false;
};
