import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import "Theme.js" as Theme

// The program's version and licence, and credit to the data and libraries
// it is built on (their licences ask for it).
Page {
    id: page

    objectName: "aboutPage"
    title: qsTr("About")

    property var app

    readonly property var credits: [
        { name: "CC-CEDICT", role: qsTr("The dictionary. © MDBG and contributors; CEDICT © Paul Andrew Denisowski."),
          licence: "CC BY-SA 4.0" },
        { name: "SUBTLEX-CH, BCC", role: qsTr("Word frequencies from film subtitles (Cai & Brysbaert) and the BLCU Chinese Corpus, with Unihan reading frequencies, through chinese-lexicon."),
          licence: "ISC, Unicode" },
        { name: "Tatoeba", role: qsTr("Example sentences, https://tatoeba.org."),
          licence: "CC BY 2.0 FR" },
        { name: "hanzi-writer-data", role: qsTr("Stroke order, from Make Me a Hanzi and Arphic's fonts."),
          licence: qsTr("Arphic Public License") },
        { name: "complete-hsk-vocabulary", role: qsTr("HSK 2.0 and HSK 3.0 levels of words."),
          licence: "MIT" },
        { name: "eSpeak NG", role: qsTr("Speech, when installed."),
          licence: "GPL-3.0+" },
        { name: "Tesseract", role: qsTr("Text in pictures, with its Chinese models, when installed."),
          licence: "Apache-2.0" },
        { name: "Qt, SQLite, Noto CJK", role: qsTr("Interface, database and Chinese fonts."),
          licence: qsTr("LGPL-3.0, public domain, OFL-1.1") }
    ]

    function scrollBy(dy) {
        flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, flick.contentY + dy))
    }

    StackView.onActivated: {
        page.forceActiveFocus()
        app.pageShown(page)
    }
    Keys.onUpPressed: scrollBy(-60)
    Keys.onDownPressed: scrollBy(60)

    background: Rectangle { color: Theme.paper }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: column
            width: Math.min(flick.width - 32, 760)
            x: (flick.width - width) / 2
            y: 16
            spacing: 6

            BlossomMark {
                Layout.alignment: Qt.AlignHCenter
                size: 72
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Plum Blossom"
                font.pixelSize: 26
                font.weight: Font.Medium
                color: Theme.plum
            }
            Label {
                objectName: "aboutVersion"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Version %1").arg(Qt.application.version)
                font.pixelSize: 15
                color: Theme.muted
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 8
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 14
                color: Theme.ink
                text: qsTr("A Chinese-English dictionary for learners. Free software under the GNU General Public License, version 3 or later.")
            }

            Label {
                Layout.topMargin: 18
                text: qsTr("CREDITS")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                font.letterSpacing: 1
                color: Theme.plumLight
            }
            Repeater {
                model: page.credits
                ColumnLayout {
                    required property var modelData
                    objectName: "credit " + modelData.name
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    spacing: 2
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: modelData.name
                            font.pixelSize: 15
                            font.weight: Font.Medium
                            color: Theme.ink
                        }
                        Label {
                            text: modelData.licence
                            font.pixelSize: 12
                            color: Theme.plumLight
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: modelData.role
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: Theme.muted
                    }
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 14
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Theme.faint
                text: qsTr("The word database is an adaptation of CC-CEDICT and is shared under CC BY-SA 4.0. Sources and licences: /opt/plumblossom/dictdb/LICENSE-DATA.md.")
            }
        }
    }
}
