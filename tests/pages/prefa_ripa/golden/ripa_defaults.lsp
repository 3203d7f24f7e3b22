(setq bloc_ty_ri "RIPAA") ;Style de Fi-ripa - bloc attente
(setq fact_ins_past_r 1) ;Facteur d'insertion du bloc de la pastille
(setq xr_typ_fl 6) ;Style de la fléche des champ - < pleine sans marque
(setq xr_lg_fl 3.5) ;Longueur de la fléche
(setq xr_la_fl 1.2) ;Largeur de la fléche
(setq xr_la_bfl 6) ;Largeur de la marque fléche
(setq xr_ep_bfl 0) ;Epaisseur de la marque fléche
(setq xr_color_fl 2) ;Couleur de la fléche
(setq xr_color_bl 2) ;Couleur du bloc
(setq xr_typ_ra 2) ;Style de raccord de la sortie des pastilles - rond vide
(setq xr_color_ra 7) ;Couleur du raccord de la sortie des pastilles
(setq xr_la_ra 2) ;Largeur du raccord de la sortie des pastilles
;Liste des commantaires proposés
(setq lst_comm_r (list "Attentes" "B. dalle" "B. radier" "Voir A-A" "Extérieur" ))
