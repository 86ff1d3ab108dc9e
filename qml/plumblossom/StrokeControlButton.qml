import QtQuick
import QtQuick.Controls.Material

// A stroke-order control (play, step, replay) with its tooltip.
IconButton {
    ToolTip.visible: hovered
    ToolTip.delay: 600
}
