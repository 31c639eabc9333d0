-- Piping edition database estimateTv7WZ.db3: pipe materials (wz_kanzai), accessories (wz_fuzoku) and their
-- settings rows (wzconf). The programs never create these tables; this file ships them empty of prices.
-- Read by the sqlite3 shell at build time; the result goes into the program folder's database and wz_data folders.
BEGIN;
CREATE TABLE wz_kanzai (CTG integer default 1, GRP integer, KAN integer, NO integer, UKEY integer,
  GOODS varchar(80) default 'no name', KIND varchar(40), SORT NUMERIC default 0, SIZE varchar(10),
  YOSAN integer default 0, CI varchar(10) default '式', FLAG integer,
  NET NUMERIC default 0.000, GROSS NUMERIC default 0.000, TEIKA NUMERIC default 0.000,
  DATA1 NUMERIC default 0.000, DATA2 NUMERIC default 0.000, DATA3 NUMERIC default 0.000,
  DATA4 NUMERIC default 0.000, DATA5 NUMERIC default 0.000, DATA6 NUMERIC default 0.000,
  DATA7 NUMERIC default 0.000, NTANKA NUMERIC default 0.000, GTANKA NUMERIC default 0.000,
  FTANKA NUMERIC default 0.000,
  CALC1_G NUMERIC default 0.000, CALC2_G NUMERIC default 0.000, CALC3_G NUMERIC default 0.000,
  CALC4_G NUMERIC default 0.000, CALC5_G NUMERIC default 0.000, CALC6_G NUMERIC default 0.000,
  CALC7_G NUMERIC default 0.000,
  CALC1_N NUMERIC default 0.000, CALC2_N NUMERIC default 0.000, CALC3_N NUMERIC default 0.000,
  CALC4_N NUMERIC default 0.000, CALC5_N NUMERIC default 0.000, CALC6_N NUMERIC default 0.000,
  CALC7_N NUMERIC default 0.000,
  primary key (CTG, GRP, KAN, NO));
CREATE TABLE wz_fuzoku (CTG integer default 1, GRP integer, KIGU integer, NO integer, UKEY integer,
  GOODS varchar(80) default 'no name', KIND varchar(40), SORT NUMERIC default 0, SIZE varchar(10),
  YOSAN integer default 0, CI varchar(10), FLAG integer,
  NET NUMERIC default 0.000, GROSS NUMERIC default 0.000, TEIKA NUMERIC default 0.000,
  DATA1 NUMERIC default 0.000, DATA2 NUMERIC default 0.000, DATA3 NUMERIC default 0.000,
  DATA4 NUMERIC default 0.000, DATA5 NUMERIC default 0.000, DATA6 NUMERIC default 0.000,
  DATA7 NUMERIC default 0.000, NTANKA NUMERIC default 0.000, GTANKA NUMERIC default 0.000,
  FTANKA NUMERIC default 0.000,
  CALC1_G NUMERIC default 0.000, CALC2_G NUMERIC default 0.000, CALC3_G NUMERIC default 0.000,
  CALC4_G NUMERIC default 0.000, CALC5_G NUMERIC default 0.000, CALC6_G NUMERIC default 0.000,
  CALC7_G NUMERIC default 0.000,
  CALC1_N NUMERIC default 0.000, CALC2_N NUMERIC default 0.000, CALC3_N NUMERIC default 0.000,
  CALC4_N NUMERIC default 0.000, CALC5_N NUMERIC default 0.000, CALC6_N NUMERIC default 0.000,
  CALC7_N NUMERIC default 0.000,
  primary key (CTG, GRP, KIGU, NO));
CREATE TABLE wzconf (conf VARCHAR(20) PRIMARY KEY, notes TEXT);
INSERT INTO wzconf (conf, notes) VALUES ('kanzai', '');
INSERT INTO wzconf (conf, notes) VALUES ('fuzoku', '');
COMMIT;
