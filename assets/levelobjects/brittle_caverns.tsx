<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.2" tiledversion="1.2.4" name="brittle_caverns" tilewidth="64" tileheight="64" tilecount="48" columns="8">
 <image source="tiles_brittle_caverns.png" width="512" height="384"/>
 <tile id="0">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="13">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="14">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="15">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="19">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="20">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="21">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="22">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="23">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="32">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,32,32,-32,32,32]"/>
  </properties>
 </tile>
 <tile id="33">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,-32,32,32,-32,32]"/>
  </properties>
 </tile>
 <tile id="34">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,32,32,0,32,32]"/>
  </properties>
 </tile>
 <tile id="35">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,0,32,-32,32,32,-32,32]"/>
  </properties>
 </tile>
 <tile id="36">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,-32,32,0,32,32,-32,32]"/>
  </properties>
 </tile>
 <tile id="37">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,0,32,32,-32,32]"/>
  </properties>
 </tile>
 <tile id="38">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,-32,32,-32,32,-16,-32,-16]"/>
  </properties>
 </tile>
 <tile id="39">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,-32,32,-32,32,-16,-32,-16]"/>
  </properties>
 </tile>
 <tile id="40">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,-32,32,-32,32,-16,-32,-16]"/>
  </properties>
 </tile>
 <tile id="41">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
  </properties>
 </tile>
 <tile id="42">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,-32,32,-32,-32,32]"/>
  </properties>
 </tile>
 <tile id="43">
  <properties>
   <property name="HasBody" value="True"/>
   <property name="bodyType" value="static"/>
   <property name="shape" value="[-32,-32,32,-32,32,32]"/>
  </properties>
 </tile>
</tileset>
