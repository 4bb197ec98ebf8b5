#include "app/styles.h"

const QString inputStyle = QStringLiteral("background-color: rgb(255, 255, 255);");
const QString resultStyle = QStringLiteral("background-color: rgb(255, 250, 220);");
const QString errorStyle = QStringLiteral("background-color: rgb(255, 200, 200);");
const QString suggestionStyle = QStringLiteral("background-color: rgb(220, 235, 255);");
const QString staleStyle = QStringLiteral("background-color: rgb(255, 255, 255); color: rgb(150, 150, 150);");
const QString warningStyle = QStringLiteral("background-color: rgb(255, 205, 195);");
