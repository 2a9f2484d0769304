#!/bin/bash
B="$(dirname "$0")/../../../assets/Sprites/Blocks"
cd /tmp/artgen
lst() { for k in "$@"; do for i in 0 1 2 3; do echo $B/${k}_$i.svg; done; done; }
./sheet /tmp/blocks_long.png 4 420x64 2 $(lst icewood blockline)
./sheet /tmp/blocks_planks.png 4 330x90 3 $(lst wood stone ice sstone sblock kice)
./sheet /tmp/blocks_squares.png 4 300x300 3 $(lst block bice squre coco sice tipanu wheels)
./sheet /tmp/blocks_big.png 4 290x290 3 $(lst box trianglebox btriangle ktriangl cross troly)
./sheet /tmp/blocks_pillars.png 8 130x560 3 $(lst piller spiller)
