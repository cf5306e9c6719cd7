import QtQuick
import QtTest
import Corvane.DesignSystem

// The two empty states and the vault banner: the desktop-look EmptyState
// (a 48-point light symbol or a 120-point illustration, the title style,
// 12 apart, its call to action a primary button 8 further down, disabled
// with the whole), the studio-look StudioEmptyState (40 or 24 points in the
// palette's faint text, an accent call to action) and the banner of each
// vault kind.
Item {
    id: root
    width: 900
    height: 700

    EmptyState {
        id: symbolState
        x: 0
        y: 0
        width: 440
        height: 340
        systemImage: "person.2"
        title: "No People Yet"
        subtitle: "Add people for speaker identification in your meeting transcripts."
    }
    EmptyState {
        id: pictureState
        x: 450
        y: 0
        width: 440
        height: 340
        illustration: CorvaneEmptyStateIllustration.Queue
        title: "Nothing queued"
        subtitle: "Files wait here until they are transcribed."
        ctaLabel: "Import"
    }
    StudioEmptyState {
        id: studioState
        x: 0
        y: 350
        width: 440
        height: 260
        systemImage: "tray"
        title: "Queue is empty"
        subtitle: "Nothing waits."
    }
    VaultBanner {
        id: banner
        x: 450
        y: 350
        width: 440
    }
    SignalSpy {
        id: ctaSpy
        target: pictureState
        signalName: "ctaTriggered"
    }
    SignalSpy {
        id: bannerSpy
        target: banner
        signalName: "openSettings"
    }

    TestCase {
        name: "EmptyStates"
        when: windowShown

        function same(a, b) {
            return Math.abs(a.r - b.r) + Math.abs(a.g - b.g) + Math.abs(a.b - b.b) + Math.abs(a.a - b.a) < 0.01
        }

        function init() {
            pictureState.enabled = true
            studioState.iconStyle = StudioEmptyState.Hero
            studioState.ctaLabel = ""
            banner.kind = VaultBanner.Unconfigured
            ctaSpy.clear()
            bannerSpy.clear()
        }

        function test_theSystemLookDrawsItsSymbolLargeAndLightInTheSecondaryColour() {
            const symbol = findChild(symbolState, "emptyStateSymbol")
            verify(symbol.visible)
            compare(symbol.size, 48)
            compare(symbol.weight, StudioSymbol.Light)
            verify(same(symbol.color, SystemColorToken.secondary))
            compare(findChild(symbolState, "emptyStateIllustration").visible, false)
            verify(same(findChild(symbolState, "emptyStateTitle").color, SystemColorToken.primary))
            verify(same(findChild(symbolState, "emptyStateSubtitle").color, SystemColorToken.secondary))
            compare(findChild(symbolState, "emptyStateCta").parent.visible, false, "no call to action, no room for one")
            compare(symbolState.Accessible.name,
                    "No People Yet\nAdd people for speaker identification in your meeting transcripts.")
        }

        function test_anIllustrationTakesTheSymbolsPlaceAtTheSameSpacing() {
            const picture = findChild(pictureState, "emptyStateIllustration")
            verify(picture.visible)
            compare(picture.width, 120)
            compare(picture.height, 120)
            compare(findChild(pictureState, "emptyStateSymbol").visible, false)
            const title = findChild(pictureState, "emptyStateTitle")
            compare(title.mapToItem(pictureState, 0, 0).y - picture.mapToItem(pictureState, 0, 0).y, 120 + 12)
            // The accent disc is drawn.
            waitForRendering(pictureState)
            const image = grabImage(pictureState)
            const at = picture.mapToItem(pictureState, 8, 60)
            const corner = image.pixel(2, 2)
            const disc = image.pixel(at.x, at.y)
            verify(Math.abs(disc.r - corner.r) + Math.abs(disc.g - corner.g) + Math.abs(disc.b - corner.b) > 0.02,
                   "the disc differs from the ground")
        }

        function test_theCallToActionIsAPrimaryButtonEightBelowTheSubtitle() {
            const cta = findChild(pictureState, "emptyStateCta")
            verify(cta.visible)
            compare(cta.variant, CorvaneButton.Primary)
            const subtitle = findChild(pictureState, "emptyStateSubtitle")
            const gap = cta.mapToItem(pictureState, 0, 0).y
                      - (subtitle.mapToItem(pictureState, 0, 0).y + subtitle.height)
            fuzzyCompare(gap, 20, 0.5)
            mouseClick(cta)
            compare(ctaSpy.count, 1)
            pictureState.enabled = false
            mouseClick(cta)
            compare(ctaSpy.count, 1, "disabled with the empty state")
        }

        function test_theStudioLookSizesItsSymbolByStyle() {
            const symbol = findChild(studioState, "emptyStateSymbol")
            compare(symbol.size, 40)
            compare(symbol.color, StudioPalette.textFaint)
            studioState.iconStyle = StudioEmptyState.Compact
            compare(symbol.size, 24)
            compare(findChild(studioState, "emptyStateCta").parent.visible, false)
            studioState.ctaLabel = "Import"
            compare(findChild(studioState, "emptyStateCta").background.color, StudioPalette.accent)
        }

        function test_theVaultBannerOfEachKind_data() {
            return [
                {tag: "unconfigured", kind: VaultBanner.Unconfigured, symbol: "tray.and.arrow.up",
                 colour: StudioPalette.accent},
                {tag: "unavailable", kind: VaultBanner.Unavailable, symbol: "exclamationmark.triangle.fill",
                 colour: SystemColorToken.orange},
            ]
        }

        function test_theVaultBannerOfEachKind(data) {
            banner.kind = data.kind
            const icon = findChild(banner, "vaultBannerIcon")
            compare(icon.name, data.symbol)
            compare(icon.color, data.colour)
            const text = findChild(banner, "vaultBannerText")
            verify(text.text.length > 0)
            compare(banner.Accessible.name, text.text)
            compare(text.color, StudioPalette.text)
            mouseClick(findChild(banner, "vaultBannerButton"))
            compare(bannerSpy.count, 1)
        }

        function test_theTwoBannerTextsDiffer() {
            const text = findChild(banner, "vaultBannerText")
            const unconfigured = text.text
            banner.kind = VaultBanner.Unavailable
            verify(text.text !== unconfigured)
        }
    }
}
