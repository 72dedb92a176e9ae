;Language: German (1031)
;By L.King, changes by K. Windszus, R. Bisswanger, M. Simmack, D. Weiß, Frederik Schwarzer & S. Stange
;Changed for Velmar Viridizoreriruzedi: the familiar "Du" throughout, as the program speaks,
;and a shorter heading of the finish page

!insertmacro LANGFILE "German" = "Deutsch" =

!ifdef MUI_WELCOMEPAGE
  ${LangFileString} MUI_TEXT_WELCOME_INFO_TITLE "Willkommen zur Installation$\r$\nvon $(^NameDA)"
  ${LangFileString} MUI_TEXT_WELCOME_INFO_TEXT "Dieser Assistent begleitet Dich durch die Installation von $(^NameDA).$\r$\n$\r$\nLäuft $(^NameDA) gerade, schließe es bitte vorher.$\r$\n$\r$\n$_CLICK"
!endif

!ifdef MUI_UNWELCOMEPAGE
  ${LangFileString} MUI_UNTEXT_WELCOME_INFO_TITLE "Willkommen zur Deinstallation$\r$\nvon $(^NameDA)"
  ${LangFileString} MUI_UNTEXT_WELCOME_INFO_TEXT "Dieser Assistent begleitet Dich durch die Deinstallation von $(^NameDA).$\r$\n$\r$\nBitte beende $(^NameDA), bevor Du mit der Deinstallation fortfährst.$\r$\n$\r$\n$_CLICK"
!endif

!ifdef MUI_LICENSEPAGE
  ${LangFileString} MUI_TEXT_LICENSE_TITLE "Lizenz"
  ${LangFileString} MUI_TEXT_LICENSE_SUBTITLE "Bitte lies die Lizenz, bevor Du mit der Installation fortfährst."
  ${LangFileString} MUI_INNERTEXT_LICENSE_BOTTOM "Wenn Du mit der Lizenz einverstanden bist, klicke auf Annehmen. Nur dann kannst Du $(^NameDA) installieren."
  ${LangFileString} MUI_INNERTEXT_LICENSE_BOTTOM_CHECKBOX "Wenn Du mit der Lizenz einverstanden bist, kreuze das Kästchen an. Nur dann kannst Du $(^NameDA) installieren. $_CLICK"
  ${LangFileString} MUI_INNERTEXT_LICENSE_BOTTOM_RADIOBUTTONS "Wenn Du mit der Lizenz einverstanden bist, wähle unten die passende Option. Nur dann kannst Du $(^NameDA) installieren. $_CLICK"
!endif

!ifdef MUI_UNLICENSEPAGE
  ${LangFileString} MUI_UNTEXT_LICENSE_TITLE "Lizenz"
  ${LangFileString} MUI_UNTEXT_LICENSE_SUBTITLE "Bitte lies die Lizenz, bevor Du mit der Deinstallation von $(^NameDA) fortfährst."
  ${LangFileString} MUI_UNINNERTEXT_LICENSE_BOTTOM "Wenn Du mit der Lizenz einverstanden bist, klicke auf Annehmen. Nur dann kannst Du $(^NameDA) deinstallieren."
  ${LangFileString} MUI_UNINNERTEXT_LICENSE_BOTTOM_CHECKBOX "Wenn Du mit der Lizenz einverstanden bist, kreuze das Kästchen an. Nur dann kannst Du $(^NameDA) deinstallieren. $_CLICK"
  ${LangFileString} MUI_UNINNERTEXT_LICENSE_BOTTOM_RADIOBUTTONS "Wenn Du mit der Lizenz einverstanden bist, wähle unten die passende Option. Nur dann kannst Du $(^NameDA) deinstallieren. $_CLICK"
!endif

!ifdef MUI_LICENSEPAGE | MUI_UNLICENSEPAGE
  ${LangFileString} MUI_INNERTEXT_LICENSE_TOP "Mit der Taste Bild ab liest Du den Rest der Lizenz."
!endif

!ifdef MUI_COMPONENTSPAGE
  ${LangFileString} MUI_TEXT_COMPONENTS_TITLE "Komponenten auswählen"
  ${LangFileString} MUI_TEXT_COMPONENTS_SUBTITLE "Wähle die Teile aus, die Du installieren möchtest."
!endif

!ifdef MUI_UNCOMPONENTSPAGE
  ${LangFileString} MUI_UNTEXT_COMPONENTS_TITLE "Komponenten auswählen"
  ${LangFileString} MUI_UNTEXT_COMPONENTS_SUBTITLE "Wähle die Teile aus, die Du entfernen möchtest."
!endif

!ifdef MUI_COMPONENTSPAGE | MUI_UNCOMPONENTSPAGE
  ${LangFileString} MUI_INNERTEXT_COMPONENTS_DESCRIPTION_TITLE "Beschreibung"
  !ifndef NSIS_CONFIG_COMPONENTPAGE_ALTERNATIVE
    ${LangFileString} MUI_INNERTEXT_COMPONENTS_DESCRIPTION_INFO "Zeige mit der Maus auf einen Teil, um seine Beschreibung zu lesen."
  !else
    ${LangFileString} MUI_INNERTEXT_COMPONENTS_DESCRIPTION_INFO "Wähle einen Teil, um seine Beschreibung zu lesen."
  !endif
!endif

!ifdef MUI_DIRECTORYPAGE
  ${LangFileString} MUI_TEXT_DIRECTORY_TITLE "Zielordner wählen"
  ${LangFileString} MUI_TEXT_DIRECTORY_SUBTITLE "Wähle den Ordner, in den $(^NameDA) installiert werden soll."
!endif

!ifdef MUI_UNDIRECTORYPAGE
  ${LangFileString} MUI_UNTEXT_DIRECTORY_TITLE "Ordner für die Deinstallation wählen"
  ${LangFileString} MUI_UNTEXT_DIRECTORY_SUBTITLE "Wähle den Ordner, aus dem $(^NameDA) entfernt werden soll."
!endif

!ifdef MUI_INSTFILESPAGE
  ${LangFileString} MUI_TEXT_INSTALLING_TITLE "Wird installiert ..."
  ${LangFileString} MUI_TEXT_INSTALLING_SUBTITLE "Bitte warte, während $(^NameDA) installiert wird."
  ${LangFileString} MUI_TEXT_FINISH_TITLE "Die Installation ist vollständig"
  ${LangFileString} MUI_TEXT_FINISH_SUBTITLE "Die Installation wurde erfolgreich abgeschlossen."
  ${LangFileString} MUI_TEXT_ABORT_TITLE "Abbruch der Installation"
  ${LangFileString} MUI_TEXT_ABORT_SUBTITLE "Die Installation wurde nicht vollständig abgeschlossen."
!endif

!ifdef MUI_UNINSTFILESPAGE
  ${LangFileString} MUI_UNTEXT_UNINSTALLING_TITLE "Wird deinstalliert ..."
  ${LangFileString} MUI_UNTEXT_UNINSTALLING_SUBTITLE "Bitte warte, während $(^NameDA) entfernt wird."
  ${LangFileString} MUI_UNTEXT_FINISH_TITLE "Die Deinstallation ist vollständig"
  ${LangFileString} MUI_UNTEXT_FINISH_SUBTITLE "Die Deinstallation wurde erfolgreich abgeschlossen."
  ${LangFileString} MUI_UNTEXT_ABORT_TITLE "Abbruch der Deinstallation"
  ${LangFileString} MUI_UNTEXT_ABORT_SUBTITLE "Die Deinstallation wurde nicht vollständig abgeschlossen."
!endif

!ifdef MUI_FINISHPAGE
  ${LangFileString} MUI_TEXT_FINISH_INFO_TITLE "Installation abgeschlossen"
  ${LangFileString} MUI_TEXT_FINISH_INFO_TEXT "$(^NameDA) ist jetzt auf Deinem Computer installiert.$\r$\n$\r$\nKlicke auf Fertigstellen, um den Assistenten zu schließen."
  ${LangFileString} MUI_TEXT_FINISH_INFO_REBOOT "Windows muss neu gestartet werden, um die Installation von $(^NameDA) zu vervollständigen. Möchtest Du Windows jetzt neu starten?"
!endif

!ifdef MUI_UNFINISHPAGE
  ${LangFileString} MUI_UNTEXT_FINISH_INFO_TITLE "Deinstallation abgeschlossen"
  ${LangFileString} MUI_UNTEXT_FINISH_INFO_TEXT "$(^NameDA) ist von Deinem Computer entfernt worden.$\r$\n$\r$\nKlicke auf Fertigstellen, um den Assistenten zu schließen."
  ${LangFileString} MUI_UNTEXT_FINISH_INFO_REBOOT "Windows muss neu gestartet werden, um die Deinstallation von $(^NameDA) zu vervollständigen. Möchtest Du Windows jetzt neu starten?"
!endif

!ifdef MUI_FINISHPAGE | MUI_UNFINISHPAGE
  ${LangFileString} MUI_TEXT_FINISH_REBOOTNOW "Jetzt neu starten"
  ${LangFileString} MUI_TEXT_FINISH_REBOOTLATER "Windows später selbst neu starten"
  ${LangFileString} MUI_TEXT_FINISH_RUN "$(^NameDA) starten"
  ${LangFileString} MUI_TEXT_FINISH_SHOWREADME "Liesmich-Datei anzeigen"
  ${LangFileString} MUI_BUTTONTEXT_FINISH "&Fertigstellen"
!endif

!ifdef MUI_STARTMENUPAGE
  ${LangFileString} MUI_TEXT_STARTMENU_TITLE "Startmenü-Ordner bestimmen"
  ${LangFileString} MUI_TEXT_STARTMENU_SUBTITLE "Bestimme einen Startmenü-Ordner für die Verknüpfungen des Programms."
  ${LangFileString} MUI_INNERTEXT_STARTMENU_TOP "Wähle den Startmenü-Ordner für die Verknüpfungen des Programms. Für einen neuen Ordner gib seinen Namen ein."
  ${LangFileString} MUI_INNERTEXT_STARTMENU_CHECKBOX "Keine Verknüpfungen erstellen"
!endif

!ifdef MUI_UNCONFIRMPAGE
  ${LangFileString} MUI_UNTEXT_CONFIRM_TITLE "Deinstallation von $(^NameDA)"
  ${LangFileString} MUI_UNTEXT_CONFIRM_SUBTITLE "$(^NameDA) wird von Deinem Computer entfernt."
!endif

!ifdef MUI_ABORTWARNING
  ${LangFileString} MUI_TEXT_ABORTWARNING "Möchtest Du die Installation von $(^Name) wirklich abbrechen?"
!endif

!ifdef MUI_UNABORTWARNING
  ${LangFileString} MUI_UNTEXT_ABORTWARNING "Möchtest Du die Deinstallation von $(^Name) wirklich abbrechen?"
!endif

!ifdef MULTIUSER_INSTALLMODEPAGE
  ${LangFileString} MULTIUSER_TEXT_INSTALLMODE_TITLE "Benutzer auswählen"
  ${LangFileString} MULTIUSER_TEXT_INSTALLMODE_SUBTITLE "Wähle, für wen Du $(^NameDA) installieren möchtest."
  ${LangFileString} MULTIUSER_INNERTEXT_INSTALLMODE_TOP "Installiere $(^NameDA) nur für Dich oder für alle Benutzer dieses Computers. $(^ClickNext)"
  ${LangFileString} MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS "Installation für alle Benutzer dieses Computers"
  ${LangFileString} MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER "Installation nur für mich"
!endif
