import QtQuick
import QtQuick.Controls.Material
import "Theme.js" as Theme

// A text whose Chinese words are links (made by Theme.linkedHtml). The
// mouse follows a link with a tap; the keyboard reaches each link in turn
// with Tab (Shift+Tab back), shows it underlined in bold, and follows it
// with Enter or Space. A screen reader hears the text, and which word the
// focused link opens.
// An Item rather than a Label or a Control: only a plain item takes the
// role given here (text items always say "static text").
Item {
    id: linked

    // Styled text with <a href> links.
    property string html
    // What is on screen (the links as styled text); set the look through these.
    readonly property alias text: label.text
    property alias font: label.font
    property alias color: label.color
    property alias lineHeight: label.lineHeight
    // The link the keyboard is on, -1 when none.
    property int focusedLink: -1
    readonly property var links: Theme.linksOf(html)
    readonly property string plainText: Theme.plainTextOf(html)
    // The item that had the keyboard before this one took it.
    property Item focusBefore: null

    signal linkActivated(string link)

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    activeFocusOnTab: links.length > 0

    function follow() {
        if (focusedLink >= 0 && focusedLink < links.length)
            linkActivated(links[focusedLink].href)
    }

    // Coming back with Shift+Tab (from the item after this one in the
    // chain) starts at the last link.
    Connections {
        target: linked.Window.window
        function onActiveFocusItemChanged() {
            var now = linked.Window.activeFocusItem
            if (now !== linked)
                linked.focusBefore = now
        }
    }
    onActiveFocusChanged: {
        if (!activeFocus) {
            focusedLink = -1
        } else if (focusedLink < 0 && links.length > 0) {
            var backwards = focusBefore !== null && focusBefore.nextItemInFocusChain(false) === linked
            focusedLink = backwards ? links.length - 1 : 0
        }
    }
    onLinksChanged: focusedLink = activeFocus && links.length > 0 ? 0 : -1

    // Tab moves within the links first, then on to the next control; an
    // unaccepted key lets Qt move the focus. Shift+Tab arrives as Backtab
    // or as Tab with Shift, depending on the platform.
    function step(event, forward) {
        var next = focusedLink + (forward ? 1 : -1)
        event.accepted = next >= 0 && next < links.length
        if (event.accepted)
            focusedLink = next
    }
    Keys.onTabPressed: function (event) { step(event, !(event.modifiers & Qt.ShiftModifier)) }
    Keys.onBacktabPressed: function (event) { step(event, false) }
    Keys.onReturnPressed: follow()
    Keys.onEnterPressed: follow()
    Keys.onSpacePressed: follow()

    Accessible.role: links.length > 0 ? Accessible.Link : Accessible.StaticText
    Accessible.name: focusedLink >= 0 && focusedLink < links.length
                     ? qsTr("%1, link %2 of %3, in: %4").arg(links[focusedLink].word)
                       .arg(focusedLink + 1).arg(links.length).arg(plainText)
                     : plainText
    Accessible.focusable: links.length > 0
    Accessible.onPressAction: follow()

    Rectangle {
        visible: linked.activeFocus
        anchors.fill: parent
        anchors.margins: -3
        color: "transparent"
        radius: 4
        border.color: Theme.blossomStrong
        border.width: 2
    }

    Label {
        id: label
        width: parent.width
        text: linked.focusedLink >= 0 ? Theme.emphasiseLink(linked.html, linked.focusedLink) : linked.html
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        onLinkActivated: function (link) { linked.linkActivated(link) }
        HoverHandler {
            cursorShape: label.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
