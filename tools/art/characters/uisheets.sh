#!/bin/bash
U="$(dirname "$0")/../../../assets/Sprites/UI"
cd /tmp/artgen
./sheet /tmp/ui_buttons.png 5 300x110 1 $U/Button_round_{green,orange,blue,red,grey}.svg $U/Button_wide_{green,orange,blue,red,grey}.svg
./sheet /tmp/ui_icons.png 7 150x150 2 $(ls $U/Icon_*.svg)
./sheet /tmp/ui_panels.png 2 660x500 1 $U/Panel.svg $U/Panel_dark.svg $U/Ribbon.svg $U/ScoreBack.svg
./sheet /tmp/ui_cards.png 3 380x260 1 $U/MapCard_{0,1,2}.svg $U/MapCard_{0,1,2}_locked.svg
./sheet /tmp/ui_misc.png 4 200x200 1 $U/Star_full.svg $U/Star_empty.svg $U/Star_small_full.svg $U/Star_small_empty.svg $U/LevelTile.svg $U/LevelTile_locked.svg $U/ToggleOn.svg $U/ToggleOff.svg $U/Badge_normal.svg $U/Badge_hard.svg $U/Spinner.svg
