import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// Preferences: what to search, which script to show and the tone colours.
// Every change is stored at once by the settings object.
Page {
    id: page

    objectName: "settingsPage"
    title: qsTr("Settings")

    property var app
    readonly property var colors: [settings.tone1Color, settings.tone2Color, settings.tone3Color,
                                   settings.tone4Color, settings.tone5Color]

    function setToneColor(tone, color) {
        settings["tone" + tone + "Color"] = color
    }

    StackView.onActivated: {
        page.forceActiveFocus()
        app.pageShown(page)
    }

    background: Rectangle { color: Theme.paper }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: column
            width: Math.min(flick.width, 760)
            x: (flick.width - width) / 2
            spacing: 0

            SettingsSectionHeader { text: qsTr("SEARCH") }
            Repeater {
                model: [
                    ["searchKindAuto", qsTr("Auto: English, characters and pinyin")],
                    ["searchKindEnglish", qsTr("English only")],
                    ["searchKindChinese", qsTr("Chinese and pinyin only")]
                ]
                RadioDelegate {
                    required property var modelData
                    required property int index
                    focusPolicy: Qt.StrongFocus
                    objectName: modelData[0]
                    Layout.fillWidth: true
                    text: modelData[1]
                    checked: settings.searchKind.mode === index
                    onClicked: settings.searchKind.mode = index
                }
            }
            Label {
                Layout.fillWidth: true
                leftPadding: 16
                rightPadding: 16
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: Theme.muted
                text: settings.searchKind.problem.length > 0
                      ? settings.searchKind.problem
                      : qsTr("Auto finds words by their meaning, characters or pinyin at once; text that could be either (“ma”, “fan”) lists both. Characters and tone marks are always searched as Chinese.")
            }

            SettingsSectionHeader {
                visible: typeof hskChoice !== "undefined" && hskChoice !== null
                text: qsTr("HSK LIST")
            }
            Repeater {
                model: typeof hskChoice !== "undefined" && hskChoice !== null
                       ? [[3, "hskChoice3", qsTr("HSK 3.0 (levels 1–6 and 7–9)")],
                          [2, "hskChoice2", qsTr("HSK 2.0 (levels 1–6)")]] : []
                RadioDelegate {
                    required property var modelData
                    focusPolicy: Qt.StrongFocus
                    objectName: modelData[1]
                    Layout.fillWidth: true
                    text: modelData[2]
                    checked: hskChoice.list === modelData[0]
                    onClicked: hskChoice.list = modelData[0]
                }
            }
            Label {
                visible: typeof hskChoice !== "undefined" && hskChoice !== null
                Layout.fillWidth: true
                leftPadding: 16
                rightPadding: 16
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: Theme.muted
                text: visible && hskChoice.problem.length > 0
                      ? hskChoice.problem
                      : qsTr("The badges in lists and the HSK page follow this list; a word page shows both levels.")
            }

            SettingsSectionHeader { text: qsTr("CHARACTERS") }
            SwitchDelegate {
                focusPolicy: Qt.StrongFocus
                objectName: "useTraditionalSwitch"
                Layout.fillWidth: true
                text: qsTr("Traditional characters") + "  " + (settings.useTraditional ? "繁體" : "简体")
                checked: settings.useTraditional
                onToggled: settings.useTraditional = checked
            }

            SettingsSectionHeader { text: qsTr("TONE COLOURS") }
            SwitchDelegate {
                focusPolicy: Qt.StrongFocus
                objectName: "toneColorsSwitch"
                Layout.fillWidth: true
                text: qsTr("Colour pinyin by tone")
                checked: settings.toneColorsEnabled
                onToggled: settings.toneColorsEnabled = checked
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 4
                implicitHeight: preview.implicitHeight + 24
                radius: 12
                color: Theme.card
                border.color: Theme.divider

                Label {
                    id: preview
                    objectName: "tonePreview"
                    anchors.centerIn: parent
                    text: Theme.pinyinHtml("mā má mǎ mà ma", "1,2,3,4,5",
                                           settings.toneColorsEnabled ? page.colors : null, true)
                    textFormat: Text.StyledText
                    font.pixelSize: 30
                    color: Theme.ink
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 10
                spacing: 14
                opacity: settings.toneColorsEnabled ? 1 : 0.55

                Repeater {
                    model: 5
                    ToneRow {
                        required property int index
                        Layout.fillWidth: true
                        tone: index + 1
                        color: page.colors[index]
                        sample: ["mā", "má", "mǎ", "mà", "ma"][index]
                        onPicked: function (color) { page.setToneColor(tone, color) }
                    }
                }
            }

            Button {
                Layout.leftMargin: 8
                Layout.topMargin: 8
                flat: true
                text: qsTr("Restore default colours")
                onClicked: {
                    for (var i = 0; i < 5; ++i)
                        page.setToneColor(i + 1, Theme.defaultToneColors[i])
                }
            }

            SettingsSectionHeader { text: qsTr("ABOUT") }
            ItemDelegate {
                objectName: "aboutButton"
                focusPolicy: Qt.StrongFocus
                Layout.fillWidth: true
                text: qsTr("Plum Blossom %1: licence and credits").arg(Qt.application.version)
                onClicked: page.StackView.view.push(Qt.resolvedUrl("AboutPage.qml"), { app: page.app })
            }
        }
    }
}
