import QtQuick
import QtQuick.Window
import Corvane.DesignSystem

// Every design-system component in its states, at the sizes screens use them.
// The screenshot test grabs it in the light and the dark scheme and measures
// the items by objectName.
Window {
    id: gallery

    width: 1440
    height: 1100
    visible: true
    color: StudioPalette.background
    title: "Design system gallery"

    readonly property var people: [
        { "name": "Ada Lovelace", "color": "#6EA8FF" },
        { "name": "grace hopper", "color": "#7EB88A" },
        { "name": "Alan", "color": "#E76F56" },
        { "name": "Barbara Liskov", "color": "#9D7FD8" },
        { "name": "Edsger W Dijkstra", "color": "#B89CC8" }
    ]

    component Caption: Text {
        font.pixelSize: 10
        color: StudioPalette.textFaint
    }

    // Column 1: buttons, badges, marks, tags, avatars, heading, pill, tiles
    Column {
        x: 20
        y: 20
        width: 440
        spacing: 14

        Caption { text: "buttons: primary / secondary / destructive / disabled / pressed" }
        Row {
            spacing: 10
            CorvaneButton { objectName: "buttonPrimary"; text: "Export"; systemImage: "square.and.arrow.up" }
            CorvaneButton { objectName: "buttonSecondary"; variant: CorvaneButton.Secondary; text: "Cancel" }
            CorvaneButton { objectName: "buttonDestructive"; variant: CorvaneButton.Destructive; text: "Delete"; systemImage: "trash" }
            CorvaneButton { objectName: "buttonDisabled"; text: "Disabled"; enabled: false }
            CorvaneButton { objectName: "buttonPressed"; text: "Pressed"; down: true }
        }

        Caption { text: "badges and brand mark (auto 24, auto 48, amber 48, ink 48)" }
        Row {
            spacing: 12
            CorvaneBadge { objectName: "badgeBeta"; anchors.verticalCenter: parent.verticalCenter }
            CorvaneBadge { objectName: "badgeComingSoon"; style: CorvaneBadge.ComingSoon; anchors.verticalCenter: parent.verticalCenter }
        }
        Row {
            spacing: 12
            CorvaneMark { objectName: "mark24"; size: 24; anchors.verticalCenter: parent.verticalCenter }
            CorvaneMark { objectName: "mark48"; size: 48 }
            CorvaneMark { objectName: "markAmber"; size: 48; variant: CorvaneMark.Amber }
            CorvaneMark { objectName: "markInk"; size: 48; variant: CorvaneMark.Ink }
        }

        Caption { text: "source tags" }
        Row {
            spacing: 6
            StudioSourceTag { objectName: "tagMicrophone"; kind: StudioSourceTag.Microphone }
            StudioSourceTag { objectName: "tagZoom"; kind: StudioSourceTag.Zoom }
            StudioSourceTag { objectName: "tagVoiceNote"; kind: StudioSourceTag.VoiceNote }
            StudioSourceTag { objectName: "tagTeams"; kind: StudioSourceTag.Teams }
            StudioSourceTag { objectName: "tagPodcast"; kind: StudioSourceTag.Podcast }
            StudioSourceTag { objectName: "tagFile"; kind: StudioSourceTag.File }
        }

        Caption { text: "avatars xs–xl, stacks (5 of max 3, max 0, 3 of max 5, empty)" }
        Row {
            spacing: 8
            StudioPersonAvatar { objectName: "avatarXS"; name: "Ada Lovelace"; size: StudioPersonAvatar.XS; color: "#6EA8FF" }
            StudioPersonAvatar { objectName: "avatarSM"; name: "Ada Lovelace"; size: StudioPersonAvatar.SM; color: "#6EA8FF" }
            StudioPersonAvatar { objectName: "avatarMD"; name: "Ada Lovelace"; size: StudioPersonAvatar.MD; color: "#6EA8FF" }
            StudioPersonAvatar { objectName: "avatarLG"; name: "Ada Lovelace"; size: StudioPersonAvatar.LG; color: "#6EA8FF" }
            StudioPersonAvatar { objectName: "avatarXL"; name: "Ada Lovelace"; size: StudioPersonAvatar.XL; color: "#6EA8FF" }
            StudioPersonAvatar { name: "  "; size: StudioPersonAvatar.XL; color: "#7EB88A" }
        }
        StudioAvatarStack { objectName: "stackOverflow"; width: 440; people: gallery.people; maxVisible: 3 }
        StudioAvatarStack { objectName: "stackNone"; width: 440; people: gallery.people; maxVisible: 0 }
        StudioAvatarStack { objectName: "stackFew"; width: 440; people: gallery.people.slice(0, 3); maxVisible: 5 }

        Caption { text: "section headings" }
        StudioSectionHeading { width: 440; title: "Recent"; eyebrow: "this week"; actionLabel: "See all" }
        StudioSectionHeading { width: 440; title: "Library" }

        Caption { text: "on-air pills (0 s, 3725 s, 12.5 s)" }
        Row {
            spacing: 8
            StudioOnAirPill { objectName: "pill"; elapsed: 0; isPulsing: false }
            StudioOnAirPill { elapsed: 3725 }
            StudioOnAirPill { elapsed: 12.5; isPulsing: false }
        }

        Caption { text: "action tiles (plain, accent) and bullets" }
        Row {
            spacing: 10
            StudioActionTile { objectName: "tile"; width: 160; systemImage: "mic"; text: "New recording" }
            StudioActionTile { objectName: "tileAccent"; width: 160; systemImage: "arrow.down.doc"; isAccent: true; text: "Import a file with a very long title" }
        }
        StudioBulletList {
            width: 440
            items: ["Transcripts stay on this computer.", "A long item wraps onto a second line while its bullet stays beside the first line of the text."]
        }
        AnimatedEllipsis {}

        Caption { text: "check boxes and radio buttons: off / on / disabled on" }
        Row {
            spacing: 12
            StudioCheckBox { objectName: "checkBoxOff"; height: 24; text: "English" }
            StudioCheckBox { objectName: "checkBoxOn"; height: 24; text: "French"; checked: true }
            StudioCheckBox { objectName: "checkBoxDisabled"; height: 24; text: "German"; checked: true; enabled: false }
        }
        Row {
            spacing: 12
            StudioRadioButton { objectName: "radioOff"; height: 24; text: "SubRip (.srt)" }
            StudioRadioButton { objectName: "radioOn"; height: 24; text: "WebVTT (.vtt)"; checked: true }
            StudioRadioButton { objectName: "radioDisabled"; height: 24; text: "Plain"; enabled: false }
        }
    }

    // Column 2: cards and waveforms, sidebar rows
    Column {
        x: 490
        y: 20
        width: 420
        spacing: 14

        Caption { text: "transcript cards (clickable, plain)" }
        Row {
            spacing: 12
            StudioTranscriptCard {
                objectName: "card"
                width: 204
                clickable: true
                source: StudioSourceTag.Zoom
                when: "09:30"
                duration: "42:10"
                title: "Weekly planning with a title long enough for two lines and more"
                snippet: "Let's start with the roadmap."
                speakers: gallery.people
            }
            StudioTranscriptCard {
                width: 204
                source: StudioSourceTag.VoiceNote
                when: "Yesterday"
                duration: "1:05"
                title: "Idea"
                snippet: "A snippet that runs over more than three lines gets cut at the end of the third line, so the card keeps its height."
                speakers: gallery.people.slice(0, 1)
            }
        }

        Caption { text: "waveforms: 24 bars, faded, 500 bars in 60 (clamped), -3 bars" }
        Row {
            spacing: 12
            StudioWaveform { objectName: "waveform"; width: 120; height: 28; bars: 24; seed: 7; color: StudioPalette.accent }
            StudioWaveform { width: 120; height: 28; bars: 24; seed: 7; faded: true; color: StudioPalette.accent }
            StudioWaveform { objectName: "waveformDense"; width: 60; height: 28; bars: 500; seed: 3; color: StudioPalette.accent }
            StudioWaveform { width: 60; height: 28; bars: -3; seed: 3; color: StudioPalette.accent }
        }

        Caption { text: "sidebar rows (in a 240-wide panel)" }
        Rectangle {
            width: 240
            height: sidebar.implicitHeight
            color: StudioPalette.panel

            Column {
                id: sidebar
                width: 240

                StudioSidebarSectionLabel { objectName: "sectionLabel"; width: 240; title: "Library" }
                StudioSidebarNavItem { objectName: "navSelected"; width: 240; systemImage: "house"; title: "Home"; selected: true }
                StudioSidebarNavItem { objectName: "navPlain"; width: 240; systemImage: "waveform"; title: "Transcriptions"; hasCount: true; count: 1234 }
                StudioSidebarNavItem { width: 240; systemImage: "person.2"; title: "Meetings"; hasCount: true; count: 0 }
                StudioSidebarNavItem { width: 240; systemImage: "mic"; title: "Dictations"; isDim: true; hasCount: true; count: 12 }
                StudioSidebarNavItem { objectName: "navComingSoon"; width: 240; systemImage: "sparkles"; title: "Assistant"; isComingSoon: true; hasCount: true; count: 3 }
                StudioSidebarNavItem { width: 240; systemImage: "books.vertical"; title: "A title far too long to fit in the sidebar"; isDim: true; selected: true }
                StudioSidebarSectionLabel { width: 240; title: "People" }
                StudioSidebarPersonRow { objectName: "personRow"; width: 240; name: "Ada Lovelace"; personColor: "#6EA8FF"; hasCount: true; count: 7 }
                StudioSidebarPersonRow { width: 240; name: "grace hopper"; personColor: "#7EB88A" }
                Item { width: 1; height: 12 }
                StudioSidebarFooterAction { x: 18; systemImage: "gearshape"; text: "Settings" }
                Item { width: 1; height: 12 }
            }
        }

        Caption { text: "floating shadow (two passes) and toast shadow" }
        Item {
            width: 420
            height: 110

            StudioShadowed { target: floatingCard; cornerRadius: 12 }
            Rectangle { id: floatingCard; objectName: "floatingCard"; x: 40; y: 10; width: 150; height: 60; radius: 12; color: StudioPalette.panel === "transparent" ? "white" : StudioPalette.background; border.color: StudioPalette.border }
            StudioShadowed { target: toastCard; cornerRadius: 12; passes: StudioShadow.toast }
            Rectangle { id: toastCard; x: 240; y: 10; width: 150; height: 60; radius: 12; color: StudioPalette.background; border.color: StudioPalette.border }
        }

        Caption { text: "onboarding step indicator (done, done, active, pending)" }
        OnboardingStepIndicator {
            objectName: "steps"
            width: 420
            steps: [
                { "label": "WELCOME", "state": OnboardingStepIndicator.Done },
                { "label": "MICROPHONE", "state": OnboardingStepIndicator.Done },
                { "label": "ACCESSIBILITY", "state": OnboardingStepIndicator.Active },
                { "label": "DONE", "state": OnboardingStepIndicator.Pending }
            ]
        }
    }

    // Column 3: permission rows and empty states
    Column {
        x: 940
        y: 20
        width: 480
        spacing: 10

        Caption { text: "permission rows: pending, active, done, preDenied" }
        StudioPermissionRow { objectName: "permissionPending"; width: 480; systemImage: "mic"; title: "Microphone"; bodyText: "To record what you say."; state: StudioPermissionRow.Pending }
        StudioPermissionRow { objectName: "permissionActive"; width: 480; systemImage: "keyboard"; title: "Accessibility"; bodyText: "To paste dictated text into other apps. A longer explanation wraps onto more lines and grows the row."; state: StudioPermissionRow.Active }
        StudioPermissionRow { objectName: "permissionDone"; width: 480; systemImage: "calendar"; title: "Calendars"; bodyText: "To notice meetings."; state: StudioPermissionRow.Done }
        StudioPermissionRow { width: 480; systemImage: "person.2"; title: "Contacts"; bodyText: "To name speakers."; state: StudioPermissionRow.PreDenied }

        Caption { text: "illustrations" }
        Grid {
            columns: 4
            spacing: 0
            CorvaneEmptyStateIllustration { objectName: "illustrationHome"; kind: CorvaneEmptyStateIllustration.Home }
            CorvaneEmptyStateIllustration { kind: CorvaneEmptyStateIllustration.Transcriptions }
            CorvaneEmptyStateIllustration { kind: CorvaneEmptyStateIllustration.Meetings }
            CorvaneEmptyStateIllustration { kind: CorvaneEmptyStateIllustration.Dictations }
            CorvaneEmptyStateIllustration { kind: CorvaneEmptyStateIllustration.Queue }
            CorvaneEmptyStateIllustration { kind: CorvaneEmptyStateIllustration.RecentlyDeleted }
            CorvaneEmptyStateIllustration { kind: CorvaneEmptyStateIllustration.AIServices }
            CorvaneEmptyStateIllustration { kind: CorvaneEmptyStateIllustration.OnboardingHero }
        }

        Caption { text: "empty states: studio hero with CTA, compact; system look" }
        Row {
            spacing: 0
            StudioEmptyState {
                objectName: "studioEmptyHero"
                width: 240
                height: 230
                systemImage: "tray.full"
                title: "Nothing queued"
                subtitle: "Files you drop on the window wait here until they are transcribed."
                ctaLabel: "Import audio"
            }
            StudioEmptyState {
                objectName: "studioEmptyCompact"
                width: 240
                height: 230
                systemImage: "magnifyingglass"
                iconStyle: StudioEmptyState.Compact
                title: "No results"
                subtitle: "Try other words."
            }
            EmptyState {
                objectName: "systemEmptySymbol"
                width: 240
                height: 230
                systemImage: "person.2"
                title: "No People Yet"
                subtitle: "Add people for speaker identification."
            }
            EmptyState {
                objectName: "systemEmptyIllustration"
                width: 260
                height: 230
                illustration: CorvaneEmptyStateIllustration.Queue
                title: "Nothing queued"
                subtitle: "Files wait here."
                ctaLabel: "Import audio"
            }
        }
    }
}
