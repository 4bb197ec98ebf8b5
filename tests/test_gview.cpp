#include "plot/gview.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QEvent::Type)
Q_DECLARE_METATYPE(QMouseEvent *)
Q_DECLARE_METATYPE(QWheelEvent *)

namespace {
// Counts the mouse and wheel events that reach the object it watches.
class InputCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

// Delivered as the platform does it, so that unhandled input would travel on
// to the parents.
void deliver(QWidget *w, QEvent *e)
{
    QSpontaneKeyEvent::setSpontaneous(e);
    qApp->notify(w, e);
}

std::unique_ptr<QInputEvent> makeEvent(QEvent::Type type, Qt::MouseButtons buttons, QPoint angle = QPoint())
{
    const QPointF pos(120.5, 80.25);
    if (type == QEvent::Wheel)
        return std::make_unique<QWheelEvent>(pos, pos, QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                                             Qt::NoScrollPhase, false);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return std::make_unique<QMouseEvent>(type, pos, pos, button, buttons, Qt::NoModifier);
}

const char *const kSignals[] = {"draw(QPainter*)",
                                "mouseMoved(QMouseEvent*)",
                                "mousePressed(QMouseEvent*)",
                                "mouseReleased(QMouseEvent*)",
                                "mouseDoubleClicked(QMouseEvent*)",
                                "wheelMoved(QWheelEvent*)",
                                "keyPressed(QKeyEvent*)"};
} // namespace

class TestGView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void construction();
    void paintRelaysPainter();
    void unconnectedPaintLeavesWidget();
    void relay_data();
    void relay();
    void doubleClickSequence();
    void wheelDoesNotScroll();
    void keysTheReceiverLeavesGoOn();
};

void TestGView::initTestCase()
{
    qRegisterMetaType<QPainter *>();
    qRegisterMetaType<QMouseEvent *>();
    qRegisterMetaType<QWheelEvent *>();
}

// Seven signals, then the seven handlers as private slots; a plain child
// widget with mouse tracking on that takes the keys when clicked.
void TestGView::construction()
{
    QWidget parent;
    GView view(&parent);
    QCOMPARE(view.parentWidget(), &parent);
    QCOMPARE(view.windowType(), Qt::Widget);
    QVERIFY(view.hasMouseTracking());
    QCOMPARE(view.focusPolicy(), Qt::StrongFocus);

    const QMetaObject *mo = view.metaObject();
    const char *const handlers[] = {"paintEvent(QPaintEvent*)",         "mouseMoveEvent(QMouseEvent*)",
                                    "mousePressEvent(QMouseEvent*)",    "mouseReleaseEvent(QMouseEvent*)",
                                    "mouseDoubleClickEvent(QMouseEvent*)", "wheelEvent(QWheelEvent*)",
                                    "keyPressEvent(QKeyEvent*)"};
    QCOMPARE(mo->methodCount() - mo->methodOffset(), 14);
    for (int i = 0; i < 14; ++i) {
        const QMetaMethod m = mo->method(mo->methodOffset() + i);
        QCOMPARE(m.methodSignature(), QByteArray(i < 7 ? kSignals[i] : handlers[i - 7]));
        QCOMPARE(m.methodType(), i < 7 ? QMetaMethod::Signal : QMetaMethod::Slot);
        if (i >= 7)
            QCOMPARE(m.access(), QMetaMethod::Private);
    }
}

// The receiver of draw paints the whole widget with an active painter.
void TestGView::paintRelaysPainter()
{
    GView view;
    view.resize(60, 40);
    QPaintDevice *device = nullptr;
    bool active = false;
    connect(&view, &GView::draw, [&](QPainter *p) {
        device = p->device();
        active = p->isActive();
        p->fillRect(QRect(0, 0, 60, 40), QColor(200, 10, 20));
    });
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    view.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    QVERIFY(active);
    QVERIFY(device != nullptr);
    QCOMPARE(img.pixel(0, 0), qRgb(200, 10, 20));
    QCOMPARE(img.pixel(59, 39), qRgb(200, 10, 20));
}

void TestGView::unconnectedPaintLeavesWidget()
{
    GView view;
    view.resize(60, 40);
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    view.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            QCOMPARE(img.pixel(x, y), qRgb(1, 2, 3));
}

void TestGView::relay_data()
{
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<int>("signal");

    QTest::newRow("move, no button") << QEvent::MouseMove << int(Qt::NoButton) << QPoint() << 1;
    QTest::newRow("move, dragging") << QEvent::MouseMove << int(Qt::LeftButton) << QPoint() << 1;
    QTest::newRow("press") << QEvent::MouseButtonPress << int(Qt::LeftButton) << QPoint() << 2;
    QTest::newRow("release") << QEvent::MouseButtonRelease << int(Qt::NoButton) << QPoint() << 3;
    QTest::newRow("double click") << QEvent::MouseButtonDblClick << int(Qt::LeftButton) << QPoint() << 4;
    QTest::newRow("wheel forward") << QEvent::Wheel << 0 << QPoint(0, 120) << 5;
    QTest::newRow("wheel back") << QEvent::Wheel << 0 << QPoint(0, -120) << 5;
    QTest::newRow("wheel sideways") << QEvent::Wheel << 0 << QPoint(120, 0) << 5;
}

// Each event becomes its own signal with the same event, ends at the plot,
// and is followed by one repaint after returning to the event loop.
void TestGView::relay()
{
    QFETCH(QEvent::Type, type);
    QFETCH(int, buttons);
    QFETCH(QPoint, angle);
    QFETCH(int, signal);

    QWidget parent;
    parent.resize(300, 200);
    auto *view = new GView(&parent);
    view->setGeometry(0, 0, 300, 200);
    InputCounter parentInput;
    parent.installEventFilter(&parentInput);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QList<std::shared_ptr<QSignalSpy>> spies;
    for (const char *s : kSignals)
        spies.append(std::make_shared<QSignalSpy>(view, QByteArray(QByteArray::number(QSIGNAL_CODE) + s)));
    QTest::qWait(50); // let the paints of showing pass
    spies[0]->clear();

    // Event pointers are only valid during the emission: look at them there.
    QPoint wheelAngle;
    connect(view, &GView::wheelMoved, [&](QWheelEvent *w) { wheelAngle = w->angleDelta(); });
    const std::unique_ptr<QInputEvent> e = makeEvent(type, Qt::MouseButtons(buttons), angle);
    deliver(view, e.get());

    for (int i = 1; i < 6; ++i)
        QCOMPARE(spies[i]->count(), i == signal ? 1 : 0);
    const QVariant arg = spies[signal]->at(0).at(0);
    if (type == QEvent::Wheel) {
        // The application hands a platform wheel event over as a copy.
        QVERIFY(arg.value<QWheelEvent *>());
        QCOMPARE(wheelAngle, angle);
    } else {
        QCOMPARE(arg.value<QMouseEvent *>(), static_cast<QMouseEvent *>(e.get()));
        QVERIFY(e->isAccepted());
    }
    QCOMPARE(parentInput.count, 0);

    QCOMPARE(spies[0]->count(), 0); // the repaint is requested, not done in the handler
    QTRY_COMPARE(spies[0]->count(), 1);
    QTest::qWait(30);
    QCOMPARE(spies[0]->count(), 1);
}

// A double click arrives as press, release, double click, release: each gives
// its own signal in that order, and the burst repaints once.
void TestGView::doubleClickSequence()
{
    GView view;
    view.resize(200, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy draws(&view, &GView::draw);
    QTest::qWait(50); // let the paints of showing pass
    draws.clear();

    QStringList order;
    connect(&view, &GView::mousePressed, [&] { order << "press"; });
    connect(&view, &GView::mouseReleased, [&] { order << "release"; });
    connect(&view, &GView::mouseDoubleClicked, [&] { order << "double"; });
    connect(&view, &GView::mouseMoved, [&] { order << "move"; });
    const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease};
    for (QEvent::Type t : types) {
        const auto e = makeEvent(t, t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
        deliver(&view, e.get());
    }
    QCOMPARE(order, (QStringList{"press", "release", "double", "release"}));
    QTRY_COMPARE(draws.count(), 1);
    QTest::qWait(30);
    QCOMPARE(draws.count(), 1);
}

// Turning the wheel over the plot scrolls no surrounding scroll area, while
// the same wheel over an ordinary widget does.
void TestGView::wheelDoesNotScroll()
{
    for (const bool plot : {false, true}) {
        QScrollArea area;
        area.resize(200, 150);
        QWidget *content = plot ? new GView : new QWidget;
        content->setMinimumSize(180, 2000);
        area.setWidget(content);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar *bar = area.verticalScrollBar();
        QCOMPARE(bar->value(), 0);

        const QPointF pos(50, 50);
        QWheelEvent wheel(pos, QPointF(content->mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        deliver(content, &wheel);
        QCOMPARE(bar->value() > 0, !plot);
    }
}

// A key the receiver takes stops at the plot; any other goes on to the
// window (its shortcuts, Tab).
void TestGView::keysTheReceiverLeavesGoOn()
{
    GView view;
    int seen = 0;
    connect(&view, &GView::keyPressed, [&](QKeyEvent *e) {
        ++seen;
        if (e->key() == Qt::Key_Plus)
            e->accept();
    });
    for (auto [key, taken] : {std::pair{Qt::Key_Plus, true}, {Qt::Key_A, false}}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
        QCOMPARE(e.isAccepted(), taken);
    }
    QCOMPARE(seen, 2);
}

QTEST_MAIN(TestGView)
#include "test_gview.moc"
