function f0() {
function f1() {
function f2() {
function f3() {
function f4() {
function f5() {
function f6() {
function f7() {
function f8() {
function f9() {
function f10() {
function f11() {
function f12() {
function f13() {
function f14() {
function f15() {
function f16() {
function f17() {
function f18() {
function f19() {
function f20() {
function f21() {
function f22() {
function f23() {
function f24() {
function f25() {
function f26() {
function f27() {
function f28() {
function f29() {
function f30() {
function f31() {
function f32() {
function f33() {
function f34() {
function f35() {
function f36() {
function f37() {
function f38() {
function f39() {
function f40() {
function f41() {
function f42() {
function f43() {
function f44() {
function f45() {
function f46() {
function f47() {
function f48() {
function f49() {
function f50() {
function f51() {
function f52() {
function f53() {
function f54() {
function f55() {
function f56() {
function f57() {
function f58() {
function f59() {
function f60() {
function f61() {
function f62() {
function f63() {
function f64() {
function f65() {
function f66() {
function f67() {
function f68() {
function f69() {
function f70() {
function f71() {
function f72() {
function f73() {
function f74() {
function f75() {
function f76() {
function f77() {
function f78() {
function f79() {
function f80() {
function f81() {
function f82() {
function f83() {
function f84() {
function f85() {
function f86() {
function f87() {
function f88() {
function f89() {
function f90() {
function f91() {
function f92() {
function f93() {
function f94() {
function f95() {
function f96() {
function f97() {
function f98() {
function f99() {
function f100() {
function f101() {
function f102() {
function f103() {
function f104() {
function f105() {
function f106() {
function f107() {
function f108() {
function f109() {
function f110() {
function f111() {
function f112() {
function f113() {
function f114() {
function f115() {
function f116() {
function f117() {
function f118() {
function f119() {
function f120() {
function f121() {
function f122() {
function f123() {
function f124() {
function f125() {
function f126() {
function f127() {
function f128() {
function f129() {
function f130() {
function f131() {
function f132() {
function f133() {
function f134() {
function f135() {
function f136() {
function f137() {
function f138() {
function f139() {
function f140() {
function f141() {
function f142() {
function f143() {
function f144() {
function f145() {
function f146() {
function f147() {
function f148() {
function f149() {
function f150() {
function f151() {
function f152() {
function f153() {
function f154() {
function f155() {
function f156() {
function f157() {
function f158() {
function f159() {
function f160() {
function f161() {
function f162() {
function f163() {
function f164() {
function f165() {
function f166() {
function f167() {
function f168() {
function f169() {
function f170() {
function f171() {
function f172() {
function f173() {
function f174() {
function f175() {
function f176() {
function f177() {
function f178() {
function f179() {
function f180() {
function f181() {
function f182() {
function f183() {
function f184() {
function f185() {
function f186() {
function f187() {
function f188() {
function f189() {
function f190() {
function f191() {
function f192() {
function f193() {
function f194() {
function f195() {
function f196() {
function f197() {
function f198() {
function f199() {
function f200() {
function f201() {
function f202() {
function f203() {
function f204() {
function f205() {
function f206() {
function f207() {
function f208() {
function f209() {
function f210() {
function f211() {
function f212() {
function f213() {
function f214() {
function f215() {
function f216() {
function f217() {
function f218() {
function f219() {
function f220() {
function f221() {
function f222() {
function f223() {
function f224() {
function f225() {
function f226() {
function f227() {
function f228() {
function f229() {
function f230() {
function f231() {
function f232() {
function f233() {
function f234() {
function f235() {
function f236() {
function f237() {
function f238() {
function f239() {
function f240() {
function f241() {
function f242() {
function f243() {
function f244() {
function f245() {
function f246() {
function f247() {
function f248() {
function f249() {
function f250() {
function f251() {
function f252() {
function f253() {
function f254() {
function f255() {
function f256() {
function f257() {
function f258() {
function f259() {
function f260() {
function f261() {
function f262() {
function f263() {
function f264() {
function f265() {
function f266() {
function f267() {
function f268() {
function f269() {
function f270() {
function f271() {
function f272() {
function f273() {
function f274() {
function f275() {
function f276() {
function f277() {
function f278() {
function f279() {
function f280() {
function f281() {
function f282() {
function f283() {
function f284() {
function f285() {
function f286() {
function f287() {
function f288() {
function f289() {
function f290() {
function f291() {
function f292() {
function f293() {
function f294() {
function f295() {
function f296() {
function f297() {
function f298() {
function f299() {
function f300() {
function f301() {
function f302() {
function f303() {
function f304() {
function f305() {
function f306() {
function f307() {
function f308() {
function f309() {
function f310() {
function f311() {
function f312() {
function f313() {
function f314() {
function f315() {
function f316() {
function f317() {
function f318() {
function f319() {
function f320() {
function f321() {
function f322() {
function f323() {
function f324() {
function f325() {
function f326() {
function f327() {
function f328() {
function f329() {
function f330() {
function f331() {
function f332() {
function f333() {
function f334() {
function f335() {
function f336() {
function f337() {
function f338() {
function f339() {
function f340() {
function f341() {
function f342() {
function f343() {
function f344() {
function f345() {
function f346() {
function f347() {
function f348() {
function f349() {
function f350() {
function f351() {
function f352() {
function f353() {
function f354() {
function f355() {
function f356() {
function f357() {
function f358() {
function f359() {
function f360() {
function f361() {
function f362() {
function f363() {
function f364() {
function f365() {
function f366() {
function f367() {
function f368() {
function f369() {
function f370() {
function f371() {
function f372() {
function f373() {
function f374() {
function f375() {
function f376() {
function f377() {
function f378() {
function f379() {
function f380() {
function f381() {
function f382() {
function f383() {
function f384() {
function f385() {
function f386() {
function f387() {
function f388() {
function f389() {
function f390() {
function f391() {
function f392() {
function f393() {
function f394() {
function f395() {
function f396() {
function f397() {
function f398() {
function f399() {
function f400() {
function f401() {
function f402() {
function f403() {
function f404() {
function f405() {
function f406() {
function f407() {
function f408() {
function f409() {
function f410() {
function f411() {
function f412() {
function f413() {
function f414() {
function f415() {
function f416() {
function f417() {
function f418() {
function f419() {
function f420() {
function f421() {
function f422() {
function f423() {
function f424() {
function f425() {
function f426() {
function f427() {
function f428() {
function f429() {
function f430() {
function f431() {
function f432() {
function f433() {
function f434() {
function f435() {
function f436() {
function f437() {
function f438() {
function f439() {
function f440() {
function f441() {
function f442() {
function f443() {
function f444() {
function f445() {
function f446() {
function f447() {
function f448() {
function f449() {
function f450() {
function f451() {
function f452() {
function f453() {
function f454() {
function f455() {
function f456() {
function f457() {
function f458() {
function f459() {
function f460() {
function f461() {
function f462() {
function f463() {
function f464() {
function f465() {
function f466() {
function f467() {
function f468() {
function f469() {
function f470() {
function f471() {
function f472() {
function f473() {
function f474() {
function f475() {
function f476() {
function f477() {
function f478() {
function f479() {
function f480() {
function f481() {
function f482() {
function f483() {
function f484() {
function f485() {
function f486() {
function f487() {
function f488() {
function f489() {
function f490() {
function f491() {
function f492() {
function f493() {
function f494() {
function f495() {
function f496() {
function f497() {
function f498() {
function f499() {
function f500() {
function f501() {
function f502() {
function f503() {
function f504() {
function f505() {
function f506() {
function f507() {
function f508() {
function f509() {
function f510() {
function f511() {
function f512() {
function f513() {
function f514() {
function f515() {
function f516() {
function f517() {
function f518() {
function f519() {
function f520() {
function f521() {
function f522() {
function f523() {
function f524() {
function f525() {
function f526() {
function f527() {
function f528() {
function f529() {
function f530() {
function f531() {
function f532() {
function f533() {
function f534() {
function f535() {
function f536() {
function f537() {
function f538() {
function f539() {
function f540() {
function f541() {
function f542() {
function f543() {
function f544() {
function f545() {
function f546() {
function f547() {
function f548() {
function f549() {
function f550() {
function f551() {
function f552() {
function f553() {
function f554() {
function f555() {
function f556() {
function f557() {
function f558() {
function f559() {
function f560() {
function f561() {
function f562() {
function f563() {
function f564() {
function f565() {
function f566() {
function f567() {
function f568() {
function f569() {
function f570() {
function f571() {
function f572() {
function f573() {
function f574() {
function f575() {
function f576() {
function f577() {
function f578() {
function f579() {
function f580() {
function f581() {
function f582() {
function f583() {
function f584() {
function f585() {
function f586() {
function f587() {
function f588() {
function f589() {
function f590() {
function f591() {
function f592() {
function f593() {
function f594() {
function f595() {
function f596() {
function f597() {
function f598() {
function f599() {
function f600() {
function f601() {
function f602() {
function f603() {
function f604() {
function f605() {
function f606() {
function f607() {
function f608() {
function f609() {
function f610() {
function f611() {
function f612() {
function f613() {
function f614() {
function f615() {
function f616() {
function f617() {
function f618() {
function f619() {
function f620() {
function f621() {
function f622() {
function f623() {
function f624() {
function f625() {
function f626() {
function f627() {
function f628() {
function f629() {
function f630() {
function f631() {
function f632() {
function f633() {
function f634() {
function f635() {
function f636() {
function f637() {
function f638() {
function f639() {
function f640() {
function f641() {
function f642() {
function f643() {
function f644() {
function f645() {
function f646() {
function f647() {
function f648() {
function f649() {
function f650() {
function f651() {
function f652() {
function f653() {
function f654() {
function f655() {
function f656() {
function f657() {
function f658() {
function f659() {
function f660() {
function f661() {
function f662() {
function f663() {
function f664() {
function f665() {
function f666() {
function f667() {
function f668() {
function f669() {
function f670() {
function f671() {
function f672() {
function f673() {
function f674() {
function f675() {
function f676() {
function f677() {
function f678() {
function f679() {
function f680() {
function f681() {
function f682() {
function f683() {
function f684() {
function f685() {
function f686() {
function f687() {
function f688() {
function f689() {
function f690() {
function f691() {
function f692() {
function f693() {
function f694() {
function f695() {
function f696() {
function f697() {
function f698() {
function f699() {
function f700() {
function f701() {
function f702() {
function f703() {
function f704() {
function f705() {
function f706() {
function f707() {
function f708() {
function f709() {
function f710() {
function f711() {
function f712() {
function f713() {
function f714() {
function f715() {
function f716() {
function f717() {
function f718() {
function f719() {
function f720() {
function f721() {
function f722() {
function f723() {
function f724() {
function f725() {
function f726() {
function f727() {
function f728() {
function f729() {
function f730() {
function f731() {
function f732() {
function f733() {
function f734() {
function f735() {
function f736() {
function f737() {
function f738() {
function f739() {
function f740() {
function f741() {
function f742() {
function f743() {
function f744() {
function f745() {
function f746() {
function f747() {
function f748() {
function f749() {
function f750() {
function f751() {
function f752() {
function f753() {
function f754() {
function f755() {
function f756() {
function f757() {
function f758() {
function f759() {
function f760() {
function f761() {
function f762() {
function f763() {
function f764() {
function f765() {
function f766() {
function f767() {
function f768() {
function f769() {
function f770() {
function f771() {
function f772() {
function f773() {
function f774() {
function f775() {
function f776() {
function f777() {
function f778() {
function f779() {
function f780() {
function f781() {
function f782() {
function f783() {
function f784() {
function f785() {
function f786() {
function f787() {
function f788() {
function f789() {
function f790() {
function f791() {
function f792() {
function f793() {
function f794() {
function f795() {
function f796() {
function f797() {
function f798() {
function f799() {
function f800() {
function f801() {
function f802() {
function f803() {
function f804() {
function f805() {
function f806() {
function f807() {
function f808() {
function f809() {
function f810() {
function f811() {
function f812() {
function f813() {
function f814() {
function f815() {
function f816() {
function f817() {
function f818() {
function f819() {
function f820() {
function f821() {
function f822() {
function f823() {
function f824() {
function f825() {
function f826() {
function f827() {
function f828() {
function f829() {
function f830() {
function f831() {
function f832() {
function f833() {
function f834() {
function f835() {
function f836() {
function f837() {
function f838() {
function f839() {
function f840() {
function f841() {
function f842() {
function f843() {
function f844() {
function f845() {
function f846() {
function f847() {
function f848() {
function f849() {
function f850() {
function f851() {
function f852() {
function f853() {
function f854() {
function f855() {
function f856() {
function f857() {
function f858() {
function f859() {
function f860() {
function f861() {
function f862() {
function f863() {
function f864() {
function f865() {
function f866() {
function f867() {
function f868() {
function f869() {
function f870() {
function f871() {
function f872() {
function f873() {
function f874() {
function f875() {
function f876() {
function f877() {
function f878() {
function f879() {
function f880() {
function f881() {
function f882() {
function f883() {
function f884() {
function f885() {
function f886() {
function f887() {
function f888() {
function f889() {
function f890() {
function f891() {
function f892() {
function f893() {
function f894() {
function f895() {
function f896() {
function f897() {
function f898() {
function f899() {
function f900() {
function f901() {
function f902() {
function f903() {
function f904() {
function f905() {
function f906() {
function f907() {
function f908() {
function f909() {
function f910() {
function f911() {
function f912() {
function f913() {
function f914() {
function f915() {
function f916() {
function f917() {
function f918() {
function f919() {
function f920() {
function f921() {
function f922() {
function f923() {
function f924() {
function f925() {
function f926() {
function f927() {
function f928() {
function f929() {
function f930() {
function f931() {
function f932() {
function f933() {
function f934() {
function f935() {
function f936() {
function f937() {
function f938() {
function f939() {
function f940() {
function f941() {
function f942() {
function f943() {
function f944() {
function f945() {
function f946() {
function f947() {
function f948() {
function f949() {
function f950() {
function f951() {
function f952() {
function f953() {
function f954() {
function f955() {
function f956() {
function f957() {
function f958() {
function f959() {
function f960() {
function f961() {
function f962() {
function f963() {
function f964() {
function f965() {
function f966() {
function f967() {
function f968() {
function f969() {
function f970() {
function f971() {
function f972() {
function f973() {
function f974() {
function f975() {
function f976() {
function f977() {
function f978() {
function f979() {
function f980() {
function f981() {
function f982() {
function f983() {
function f984() {
function f985() {
function f986() {
function f987() {
function f988() {
function f989() {
function f990() {
function f991() {
function f992() {
function f993() {
function f994() {
function f995() {
function f996() {
function f997() {
function f998() {
function f999() {
function f1000() {
function f1001() {
function f1002() {
function f1003() {
function f1004() {
function f1005() {
function f1006() {
function f1007() {
function f1008() {
function f1009() {
function f1010() {
function f1011() {
function f1012() {
function f1013() {
function f1014() {
function f1015() {
function f1016() {
function f1017() {
function f1018() {
function f1019() {
function f1020() {
function f1021() {
function f1022() {
function f1023() {
function f1024() {
function f1025() {
function f1026() {
function f1027() {
function f1028() {
function f1029() {
function f1030() {
function f1031() {
function f1032() {
function f1033() {
function f1034() {
function f1035() {
function f1036() {
function f1037() {
function f1038() {
function f1039() {
function f1040() {
function f1041() {
function f1042() {
function f1043() {
function f1044() {
function f1045() {
function f1046() {
function f1047() {
function f1048() {
function f1049() {
function f1050() {
function f1051() {
function f1052() {
function f1053() {
function f1054() {
function f1055() {
function f1056() {
function f1057() {
function f1058() {
function f1059() {
function f1060() {
function f1061() {
function f1062() {
function f1063() {
function f1064() {
function f1065() {
function f1066() {
function f1067() {
function f1068() {
function f1069() {
function f1070() {
function f1071() {
function f1072() {
function f1073() {
function f1074() {
function f1075() {
function f1076() {
function f1077() {
function f1078() {
function f1079() {
function f1080() {
function f1081() {
function f1082() {
function f1083() {
function f1084() {
function f1085() {
function f1086() {
function f1087() {
function f1088() {
function f1089() {
function f1090() {
function f1091() {
function f1092() {
function f1093() {
function f1094() {
function f1095() {
function f1096() {
function f1097() {
function f1098() {
function f1099() {
function f1100() {
function f1101() {
function f1102() {
function f1103() {
function f1104() {
function f1105() {
function f1106() {
function f1107() {
function f1108() {
function f1109() {
function f1110() {
function f1111() {
function f1112() {
function f1113() {
function f1114() {
function f1115() {
function f1116() {
function f1117() {
function f1118() {
function f1119() {
function f1120() {
function f1121() {
function f1122() {
function f1123() {
function f1124() {
function f1125() {
function f1126() {
function f1127() {
function f1128() {
function f1129() {
function f1130() {
function f1131() {
function f1132() {
function f1133() {
function f1134() {
function f1135() {
function f1136() {
function f1137() {
function f1138() {
function f1139() {
function f1140() {
function f1141() {
function f1142() {
function f1143() {
function f1144() {
function f1145() {
function f1146() {
function f1147() {
function f1148() {
function f1149() {
function f1150() {
function f1151() {
function f1152() {
function f1153() {
function f1154() {
function f1155() {
function f1156() {
function f1157() {
function f1158() {
function f1159() {
function f1160() {
function f1161() {
function f1162() {
function f1163() {
function f1164() {
function f1165() {
function f1166() {
function f1167() {
function f1168() {
function f1169() {
function f1170() {
function f1171() {
function f1172() {
function f1173() {
function f1174() {
function f1175() {
function f1176() {
function f1177() {
function f1178() {
function f1179() {
function f1180() {
function f1181() {
function f1182() {
function f1183() {
function f1184() {
function f1185() {
function f1186() {
function f1187() {
function f1188() {
function f1189() {
function f1190() {
function f1191() {
function f1192() {
function f1193() {
function f1194() {
function f1195() {
function f1196() {
function f1197() {
function f1198() {
function f1199() {
function f1200() {
function f1201() {
function f1202() {
function f1203() {
function f1204() {
function f1205() {
function f1206() {
function f1207() {
function f1208() {
function f1209() {
function f1210() {
function f1211() {
function f1212() {
function f1213() {
function f1214() {
function f1215() {
function f1216() {
function f1217() {
function f1218() {
function f1219() {
function f1220() {
function f1221() {
function f1222() {
function f1223() {
function f1224() {
function f1225() {
function f1226() {
function f1227() {
function f1228() {
function f1229() {
function f1230() {
function f1231() {
function f1232() {
function f1233() {
function f1234() {
function f1235() {
function f1236() {
function f1237() {
function f1238() {
function f1239() {
function f1240() {
function f1241() {
function f1242() {
function f1243() {
function f1244() {
function f1245() {
function f1246() {
function f1247() {
function f1248() {
function f1249() {
function f1250() {
function f1251() {
function f1252() {
function f1253() {
function f1254() {
function f1255() {
function f1256() {
function f1257() {
function f1258() {
function f1259() {
function f1260() {
function f1261() {
function f1262() {
function f1263() {
function f1264() {
function f1265() {
function f1266() {
function f1267() {
function f1268() {
function f1269() {
function f1270() {
function f1271() {
function f1272() {
function f1273() {
function f1274() {
function f1275() {
function f1276() {
function f1277() {
function f1278() {
function f1279() {
function f1280() {
function f1281() {
function f1282() {
function f1283() {
function f1284() {
function f1285() {
function f1286() {
function f1287() {
function f1288() {
function f1289() {
function f1290() {
function f1291() {
function f1292() {
function f1293() {
function f1294() {
function f1295() {
function f1296() {
function f1297() {
function f1298() {
function f1299() {
function f1300() {
function f1301() {
function f1302() {
function f1303() {
function f1304() {
function f1305() {
function f1306() {
function f1307() {
function f1308() {
function f1309() {
function f1310() {
function f1311() {
function f1312() {
function f1313() {
function f1314() {
function f1315() {
function f1316() {
function f1317() {
function f1318() {
function f1319() {
function f1320() {
function f1321() {
function f1322() {
function f1323() {
function f1324() {
function f1325() {
function f1326() {
function f1327() {
function f1328() {
function f1329() {
function f1330() {
function f1331() {
function f1332() {
function f1333() {
function f1334() {
function f1335() {
function f1336() {
function f1337() {
function f1338() {
function f1339() {
function f1340() {
function f1341() {
function f1342() {
function f1343() {
function f1344() {
function f1345() {
function f1346() {
function f1347() {
function f1348() {
function f1349() {
function f1350() {
function f1351() {
function f1352() {
function f1353() {
function f1354() {
function f1355() {
function f1356() {
function f1357() {
function f1358() {
function f1359() {
function f1360() {
function f1361() {
function f1362() {
function f1363() {
function f1364() {
function f1365() {
function f1366() {
function f1367() {
function f1368() {
function f1369() {
function f1370() {
function f1371() {
function f1372() {
function f1373() {
function f1374() {
function f1375() {
function f1376() {
function f1377() {
function f1378() {
function f1379() {
function f1380() {
function f1381() {
function f1382() {
function f1383() {
function f1384() {
function f1385() {
function f1386() {
function f1387() {
function f1388() {
function f1389() {
function f1390() {
function f1391() {
function f1392() {
function f1393() {
function f1394() {
function f1395() {
function f1396() {
function f1397() {
function f1398() {
function f1399() {
function f1400() {
function f1401() {
function f1402() {
function f1403() {
function f1404() {
function f1405() {
function f1406() {
function f1407() {
function f1408() {
function f1409() {
function f1410() {
function f1411() {
function f1412() {
function f1413() {
function f1414() {
function f1415() {
function f1416() {
function f1417() {
function f1418() {
function f1419() {
function f1420() {
function f1421() {
function f1422() {
function f1423() {
function f1424() {
function f1425() {
function f1426() {
function f1427() {
function f1428() {
function f1429() {
function f1430() {
function f1431() {
function f1432() {
function f1433() {
function f1434() {
function f1435() {
function f1436() {
function f1437() {
function f1438() {
function f1439() {
function f1440() {
function f1441() {
function f1442() {
function f1443() {
function f1444() {
function f1445() {
function f1446() {
function f1447() {
function f1448() {
function f1449() {
function f1450() {
function f1451() {
function f1452() {
function f1453() {
function f1454() {
function f1455() {
function f1456() {
function f1457() {
function f1458() {
function f1459() {
function f1460() {
function f1461() {
function f1462() {
function f1463() {
function f1464() {
function f1465() {
function f1466() {
function f1467() {
function f1468() {
function f1469() {
function f1470() {
function f1471() {
function f1472() {
function f1473() {
function f1474() {
function f1475() {
function f1476() {
function f1477() {
function f1478() {
function f1479() {
function f1480() {
function f1481() {
function f1482() {
function f1483() {
function f1484() {
function f1485() {
function f1486() {
function f1487() {
function f1488() {
function f1489() {
function f1490() {
function f1491() {
function f1492() {
function f1493() {
function f1494() {
function f1495() {
function f1496() {
function f1497() {
function f1498() {
function f1499() {
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
}
