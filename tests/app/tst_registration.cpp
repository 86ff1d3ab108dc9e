#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include "dictdb.h"
#include "qobjectlistmodel.h"
#include "searchresult.h"

// The native types are known to QML as property and argument types only:
// a scene that tries to create one must fail to load.
class TestRegistration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qmlRegisterAnonymousType<QObjectListModel>("PlumBlossom", 1);
        qmlRegisterAnonymousType<DictDb>("PlumBlossom", 1);
        qmlRegisterAnonymousType<SearchResult>("PlumBlossom", 1);
    }

    void typesCannotBeCreated_data()
    {
        QTest::addColumn<QByteArray>("qml");
        for (const char *type : {"SearchResult", "DictDb", "QObjectListModel"}) {
            QTest::newRow(type) << QByteArray("import QtQuick\n") + type + " {}\n";
            QTest::newRow(QByteArray(type) + " imported")
                << QByteArray("import QtQuick\nimport PlumBlossom 1.0\n") + type + " {}\n";
        }
    }
    void typesCannotBeCreated()
    {
        QFETCH(QByteArray, qml);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        QVERIFY(component.isError());
        // Failing for the type, not for a missing module.
        QVERIFY2(component.errorString().contains(QLatin1String("is not a type")),
                 qPrintable(component.errorString()));
        QScopedPointer<QObject> object(component.create());
        QVERIFY(!object);
    }

    void plainSceneStillLoads()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport PlumBlossom 1.0\nItem {}\n", QUrl());
        QVERIFY2(!component.isError(), qPrintable(component.errorString()));
    }
};

QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
