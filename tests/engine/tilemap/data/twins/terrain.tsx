<?xml version="1.0" encoding="UTF-8"?>
<tileset columns="3" margin="1" name="terrain" spacing="2" tilecount="6" tiledversion="1.10.2" tileheight="16" tilewidth="16" version="1.10">
 <image source="terrain.png" width="56" height="38" />
 <tile id="0" type="land">
  <properties>
   <property name="walkable" type="bool" value="true" />
  </properties>
 </tile>
 <tile class="wall" id="1" />
 <tile id="2" type="water" />
</tileset>
