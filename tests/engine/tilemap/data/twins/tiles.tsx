<?xml version="1.0" encoding="UTF-8"?>
<tileset columns="0" margin="0" name="tiles" spacing="0" tilecount="17" tiledversion="1.10.2" tileheight="16" tilewidth="16" version="1.10">
 <tile height="16" id="0" type="land" width="16" x="0" y="0">
  <properties>
   <property name="sprite" value="tile_land_0" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="1" type="land" width="16" x="17" y="0">
  <properties>
   <property name="sprite" value="tile_land_1" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="2" type="land" width="16" x="34" y="0">
  <properties>
   <property name="sprite" value="tile_land_2" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="3" type="wall" width="16" x="51" y="0">
  <properties>
   <property name="sprite" value="tile_wall" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="4" type="water" width="16" x="68" y="0">
  <properties>
   <property name="sprite" value="tile_water" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="5" type="fog" width="16" x="85" y="0">
  <properties>
   <property name="sprite" value="tile_fog" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="6" type="decor" width="16" x="102" y="0">
  <properties>
   <property name="sprite" value="tile_path" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="7" type="decor" width="16" x="119" y="0">
  <properties>
   <property name="sprite" value="tile_plaza" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="8" type="decor" width="16" x="136" y="0">
  <properties>
   <property name="sprite" value="tile_flowers" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="9" type="wall" width="16" x="153" y="0">
  <properties>
   <property name="sprite" value="tile_rock" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="10" type="decor" width="16" x="170" y="0">
  <properties>
   <property name="sprite" value="tile_tree_top" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="11" type="wall" width="16" x="187" y="0">
  <properties>
   <property name="sprite" value="tile_tree_trunk" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="12" type="decor" width="16" x="204" y="0">
  <properties>
   <property name="sprite" value="tile_bush" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="13" type="decor" width="16" x="221" y="0">
  <properties>
   <property name="sprite" value="tile_ring_tl" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="14" type="decor" width="16" x="238" y="0">
  <properties>
   <property name="sprite" value="tile_ring_tr" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="15" type="decor" width="16" x="0" y="17">
  <properties>
   <property name="sprite" value="tile_ring_bl" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
 <tile height="16" id="16" type="decor" width="16" x="17" y="17">
  <properties>
   <property name="sprite" value="tile_ring_br" />
  </properties>
  <image source="../sprites/tiles.png" width="256" height="33" />
 </tile>
</tileset>
